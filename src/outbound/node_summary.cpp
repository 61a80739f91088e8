// What waits in the outbound for one node, read from its files without changing them.
#include "outbound/node_summary.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/file_look.h"
#include "platform/host.h"
#include "platform/text_file.h"
#include "run/end_run.h"
#include "run/file_services.h"

namespace vask {

namespace {

// Turns the files found for one node into a NodeSummary. SummariseNode goes through the list once
// and hands each file to the helper for its kind, or just sets a flag where the file's presence
// says enough. Flow files and requests are read line by line through ReadLines; the other helpers
// take a single look at the file. A text file that has gone by the time it is opened adds nothing,
// while any other failure to open or read one ends the run.
enum class Opened { Yes, Gone };

Opened OpenOrGone(Run& run, platform::TextFile& file, const std::string& name) {
  file.Assign(name);
  file.Reset();
  // Gone since the listing is no failure: another process took it.
  const platform::IoError result = platform::IoResult();
  if (result == platform::IoError::kFileNotFound) return Opened::Gone;
  if (result != platform::IoError::kNone)
    EndRunNaming(run, ExitCode::FileFailure, "Can't open file " + name);
  return Opened::Yes;
}

// Calls `use` with every line; the file is read one line at a time.
template <typename Use>
Opened ReadLines(Run& run, const std::string& name, Use use) {
  platform::TextFile file;
  if (OpenOrGone(run, file, name) == Opened::Gone) return Opened::Gone;
  ReadEachLine(run, file, "Can't read from file ", name, use);
  file.Close();
  // Passed over: all was read, and a file only read loses nothing on a failed close.
  platform::IoResult();
  return Opened::Yes;
}

// Seconds since the file's last change; 0 for one gone since the search.
int64_t AgeOf(const std::string& path) {
  const platform::FileLook look = platform::LookAtFile(path, 0);
  if (look.error != platform::IoError::kNone) return 0;
  return std::max<int64_t>(0, platform::UnixNow() - look.stamp.mtimeSec);
}

// binkd marks a sent line by overwriting its first byte with "~"; "#" and
// "^" ask it to cut or delete the file once sent.
void CountFlowLine(const std::string& line, const std::optional<platform::DirOwnerId>& mailer,
                   FlowSummary& flow) {
  if (line.empty()) return;
  ++flow.lines;
  if (line.front() == '~') return;
  ++flow.pending;
  const bool marked = line.front() == '#' || line.front() == '^';
  const std::string_view name = marked ? std::string_view(line).substr(1) : line;
  const std::optional<platform::AttachedFile> attached = platform::LookAtAttached(name, mailer);
  if (!attached) {
    ++flow.missing;
    flow.missingFiles.emplace_back(name);
    return;
  }
  flow.bytes += attached->size;
  if (attached->read == platform::OwnerRead::kMayNot) flow.unreadableFiles.emplace_back(name);
}

void AddFlow(Run& run, const NodeFile& file, const std::optional<platform::DirOwnerId>& mailer,
             NodeSummary& summary) {
  FlowSummary flow;
  flow.flavour = file.flavour;
  flow.file = file.path;
  flow.age = AgeOf(file.path);
  const auto count = [&](const std::string& line) { CountFlowLine(line, mailer, flow); };
  if (ReadLines(run, file.path, count) == Opened::Yes) summary.flow.push_back(std::move(flow));
}

void AddRequest(Run& run, const NodeFile& file, NodeSummary& summary) {
  if (summary.request) return;
  RequestSummary request;
  request.file = file.path;
  request.age = AgeOf(file.path);
  const auto count = [&](const std::string& line) { request.lines += line.empty() ? 0 : 1; };
  if (ReadLines(run, file.path, count) == Opened::Yes) summary.request = std::move(request);
}

// Gone since the search: the file is no longer there to report.
bool GoneSinceSearch(const platform::FileLook& look) {
  return look.error == platform::IoError::kFileNotFound;
}

void AddNetmail(const NodeFile& file, NodeSummary& summary) {
  const platform::FileLook look = platform::LookAtFile(file.path, 0);
  if (GoneSinceSearch(look)) return;
  NetmailSummary netmail{file.flavour, file.path, std::nullopt};
  if (look.error == platform::IoError::kNone) netmail.bytes = look.size;
  summary.netmail.push_back(std::move(netmail));
}

void AddFlag(const NodeFile& file, std::optional<FlagSummary>& slot) {
  if (slot) return;
  if (std::optional<FlagHolder> holder = LookAtFlag(file.path)) {
    slot = {file.path, *holder};
    return;
  }
  // Another user's flag that can't be read still keeps the node busy.
  if (!GoneSinceSearch(platform::LookAtFile(file.path, 0))) slot = {file.path, std::nullopt};
}

void AddHold(const NodeFile& file, NodeSummary& summary) {
  const platform::FileLook look = platform::LookAtFile(file.path, kHoldBytes);
  if (GoneSinceSearch(look)) return;
  HoldSummary hold;
  if (look.error == platform::IoError::kNone && look.size <= kHoldBytes) {
    hold.until = HoldUntil(look.head);
    hold.past = hold.until && *hold.until <= platform::UnixNow();
  }
  summary.hold = hold;
}

void AddTries(const NodeFile& file, NodeSummary& summary) {
  const platform::FileLook look = platform::LookAtFile(file.path, kTriesBytes);
  if (GoneSinceSearch(look)) return;
  TriesSummary tries;
  if (look.error == platform::IoError::kNone) tries.tries = TriesIn(look.head);
  summary.tries = std::move(tries);
}

}  // namespace

NodeSummary SummariseNode(Run& run, const NodeFiles& node,
                          const std::optional<platform::DirOwnerId>& mailer) {
  NodeSummary summary;
  summary.addressText = node.addressText;
  for (const NodeFile& file : node.files) {
    switch (file.kind) {
      case NodeFileKind::Flow:
        AddFlow(run, file, mailer, summary);
        break;
      case NodeFileKind::Netmail:
        AddNetmail(file, summary);
        break;
      case NodeFileKind::Request:
        AddRequest(run, file, summary);
        break;
      case NodeFileKind::Backup:
        summary.backup = true;
        break;
      case NodeFileKind::FailedTransfer:
        summary.failedTransfer = true;
        break;
      case NodeFileKind::Busy:
        AddFlag(file, summary.busy);
        break;
      case NodeFileKind::Call:
        AddFlag(file, summary.call);
        break;
      case NodeFileKind::Hold:
        AddHold(file, summary);
        break;
      case NodeFileKind::Tries:
        AddTries(file, summary);
        break;
    }
  }
  return summary;
}

}  // namespace vask
