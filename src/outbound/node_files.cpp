// Every node that has files of its own in the outbound, found as REST finds them, in address order.
#include "outbound/node_files.h"

#include <map>
#include <tuple>

#include "address/address_text.h"
#include "address/outbound_name.h"
#include "outbound/node_dirs.h"
#include "run/file_services.h"
#include "support/dir_search.h"
#include "support/path.h"
#include "support/text.h"

namespace vask {

namespace {

bool IsHexName(std::string_view name) {
  if (name.size() != 8) return false;
  for (const char c : name) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!hex) return false;
  }
  return true;
}

bool FlavourKind(const std::string& ext, NodeFile& file) {
  if (ext.size() != 4) return false;
  const char letter = ext[1];
  const std::string rest = ext.substr(2);
  if (rest == "LO" && std::string_view("CDFHI").find(letter) != std::string_view::npos) {
    file.kind = NodeFileKind::Flow;
  } else if (rest == "UT" && std::string_view("CDOHI").find(letter) != std::string_view::npos) {
    file.kind = NodeFileKind::Netmail;
  } else {
    return false;
  }
  // ".out" is the normal flavour's netmail, as ".flo" is its flow file.
  file.flavour = letter == 'O' ? 'f' : static_cast<char>(letter - 'A' + 'a');
  return true;
}

using AddressKey = std::tuple<int16_t, int16_t, int16_t, int16_t>;

}  // namespace

bool KindOfName(std::string_view name, const Settings& settings, NodeFile& file) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || !IsHexName(name.substr(0, dot))) return false;
  const std::string ext = UpcaseText(name.substr(dot));
  static constexpr std::pair<std::string_view, NodeFileKind> kFixed[] = {
      {".REQ", NodeFileKind::Request}, {".Z", NodeFileKind::FailedTransfer},
      {".BSY", NodeFileKind::Busy},    {".CSY", NodeFileKind::Call},
      {".HLD", NodeFileKind::Hold},    {".TRY", NodeFileKind::Tries},
  };
  file.flavour = 0;
  for (const auto& [fixed, kind] : kFixed) {
    if (ext == fixed) {
      file.kind = kind;
      return true;
    }
  }
  if (ext == UpcaseText(settings.backupExt)) {
    file.kind = NodeFileKind::Backup;
    return true;
  }
  return FlavourKind(ext, file);
}

std::vector<NodeFiles> CollectNodeFiles(Run& run, Scope scope, bool (*wanted)(NodeFileKind)) {
  std::map<AddressKey, NodeFiles> nodes;
  const FidoAddress target = run.currentAddress;
  ForEachNodeDir(run, [&](const std::string& dir) {
    DirSearch files(dir + "\\*.*", kMaskFiles);
    RequireReadable(run, files, dir);
    for (const platform::FoundEntry& entry : files) {
      NodeFile file{};
      // Only plain files: a FIFO of a flag's name would block the reading.
      const bool plain = (entry.attribute & platform::kArchive) != 0;
      if (entry.link || !plain || !KindOfName(entry.name, run.settings, file)) continue;
      if (!wanted(file.kind)) continue;
      file.path = dir + "\\" + entry.name;
      FidoAddress address;
      std::string text;
      if (!DecodeOutboundName(run.settings, file.path, address, text)) continue;
      if (scope == Scope::TargetNode && !SameAddress(address, target)) continue;
      NodeFiles& node = nodes[{address.zone, address.net, address.node, address.point}];
      node.address = address;
      node.addressText = text;
      node.files.push_back(std::move(file));
    }
  });
  std::vector<NodeFiles> ordered;
  ordered.reserve(nodes.size());
  for (auto& [key, node] : nodes) ordered.push_back(std::move(node));
  return ordered;
}

}  // namespace vask
