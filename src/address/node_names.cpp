// Every name the outbound gives a node's files and directories.
#include "address/node_names.h"

#include "address/hex.h"
#include "platform/dos/case_fold.h"

namespace vask {

namespace {

constexpr std::string_view kFlowEnding = "lo";
constexpr std::string_view kNetmailEnding = "ut";

bool IsHexName(std::string_view name) {
  if (name.size() != 8) return false;
  for (const char c : name) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!hex) return false;
  }
  return true;
}

// `flavoured`: the flow and netmail rows, or the others.
std::optional<NodeExtension> RowOf(std::string_view ext, bool flavoured) {
  for (const NodeExtension& row : kNodeExtensions) {
    if ((row.flavour != 0) == flavoured && platform::FoldAlike(ext, row.ext)) return row;
  }
  return std::nullopt;
}

// A flavour letter of either family with either ending (".olo", ".fut" too): a tool that knows
// the letters but not how they pair would take the file for mail.
bool IsFlavourCrossing(std::string_view ext) {
  if (ext.size() != 4 || ext[0] != '.') return false;
  const std::string_view ending = ext.substr(2);
  if (!platform::FoldAlike(ending, kFlowEnding) && !platform::FoldAlike(ending, kNetmailEnding)) {
    return false;
  }
  for (const NodeExtension& row : kNodeExtensions) {
    if (row.flavour != 0 && platform::FoldAlike(ext.substr(1, 1), row.ext.substr(1, 1))) {
      return true;
    }
  }
  return false;
}

// An ArcMail bundle: a weekday and one digit or letter (".mo0", ".SUZ"). The mailer sends it as
// mail, and REST would take it for an old backup.
bool IsBundleExtension(std::string_view ext) {
  static constexpr std::string_view kDays[] = {"mo", "tu", "we", "th", "fr", "sa", "su"};
  if (ext.size() != 4 || ext[0] != '.') return false;
  const char last = ext[3];
  const bool alnum =
      (last >= '0' && last <= '9') || (last >= 'a' && last <= 'z') || (last >= 'A' && last <= 'Z');
  if (!alnum) return false;
  for (const std::string_view day : kDays) {
    if (platform::FoldAlike(ext.substr(1, 2), day)) return true;
  }
  return false;
}

}  // namespace

std::string FlowExt(std::string_view flavour) {
  std::string ext = ".";
  ext += flavour;
  ext += kFlowEnding;
  return ext;
}

std::string NetmailExt(std::string_view flavour) {
  if (platform::FoldAlike(flavour, "f")) return kNormalNetmailExt;
  std::string ext = ".";
  ext += flavour;
  ext += kNetmailEnding;
  return ext;
}

std::optional<NodeExtension> NodeFileOfName(std::string_view name, std::string_view backupExt) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || !IsHexName(name.substr(0, dot))) return std::nullopt;
  const std::string_view ext = name.substr(dot);
  // A flag or record outranks the backup, and the backup a flavour's file.
  if (std::optional<NodeExtension> row = RowOf(ext, false)) return row;
  if (platform::FoldAlike(ext, backupExt)) return NodeExtension{backupExt, NodeFileKind::Backup, 0};
  return RowOf(ext, true);
}

bool IsOutboundExtension(std::string_view ext) {
  if (RowOf(ext, false) || RowOf(ext, true)) return true;
  if (platform::FoldAlike(ext, kTemporaryFlagExt) || platform::FoldAlike(ext, kPacketExt) ||
      platform::FoldAlike(ext, kPointDirExt)) {
    return true;
  }
  return IsFlavourCrossing(ext) || IsBundleExtension(ext);
}

std::string EveryNodeNamed(std::string_view ext) {
  std::string pattern = "\\????????";
  pattern += ext;
  return pattern;
}

std::string ZoneDirExt(int16_t zone) { return "." + HexWord(zone).substr(1, 3); }

}  // namespace vask
