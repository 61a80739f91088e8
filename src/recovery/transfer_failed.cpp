// Did the mailer fail to send a file that is not mail to this node?
#include "recovery/transfer_failed.h"

#include "address/address_text.h"
#include "address/node_names.h"
#include "platform/dos/case_fold.h"
#include "platform/failure_text.h"
#include "run/end_run.h"
#include "run/file_services.h"
#include "support/path.h"
#include "support/text.h"

namespace vask {

namespace {

// From the last dot of the name on, as wildcards split names: report.summary.pdf is a .pdf.
std::string_view LastExtension(std::string_view path) {
  const std::string_view name = path.substr(SplitWhole(path).dir.size());
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : name.substr(dot, 4);
}

}  // namespace

bool IsMailFile(std::string_view line) {
  static constexpr std::string_view kDays = ".MO.TU.WE.TH.FR.SA.SU";
  size_t blank = line.find(' ');
  std::string_view word =
      blank == std::string_view::npos ? std::string_view{} : line.substr(0, blank);
  std::string ext = UpcaseText(LastExtension(word));
  if (ext.empty()) return false;
  if (kDays.find(ext.substr(0, 3)) != std::string_view::npos) return true;
  return platform::FoldAlike(ext, kPacketExt);
}

std::string AddressWord(std::string_view line) {
  size_t start = static_cast<size_t>(LastPos(' ', line));  // 0-based start of the word
  size_t at = line.find('@');
  if (at == std::string_view::npos) return std::string(line.substr(start));
  if (at < start) return {};
  return std::string(line.substr(start, at - start));
}

namespace {

// Only the first words of a record are looked at, so its first 255 characters do.
std::string RecordLine(platform::TextFile& file) { return file.ReadLine().substr(0, kMaxText); }

enum class Look { kOpened, kMissing, kUnclear };

// Opens the record in run.workFile when it is there. Only for an unclear
// answer, not for a record that ends the run.
Look OpenTolerant(platform::TextFile& file, const std::string& name) {
  const Presence presence = FilePresence(name);
  if (presence == Presence::kMissing) return Look::kMissing;
  if (presence == Presence::kUnknown) return Look::kUnclear;
  file.Assign(name);
  file.Reset();
  return platform::IoResult() == platform::IoError::kNone ? Look::kOpened : Look::kUnclear;
}

// False when the close failed and the record is unclear rather than the run's end.
bool CloseRecord(Run& run, const std::string& name, UnclearRecord unclear) {
  if (unclear == UnclearRecord::EndsRun) {
    CloseChecked(run, run.workFile, name);
    return true;
  }
  run.workFile.Close();
  return platform::IoResult() == platform::IoError::kNone;
}

// Whether the open record shows a failure; `failedLine` judges each line.
template <typename FailedLine>
bool RecordShowsFailure(Run& run, const std::string& name, UnclearRecord unclear,
                        FailedLine failedLine) {
  platform::TextFile& file = run.workFile;
  bool failed = false;
  while (!failed && !file.Eof()) failed = failedLine(RecordLine(file));
  // A read that failed is told by the close.
  return !CloseRecord(run, name, unclear) || failed;
}

bool BinkFailed(Run& run, const std::string& nodeBase, UnclearRecord unclear) {
  const std::string& name = JoinInto(run.names.failedTransfer, nodeBase, kFailedTransferExt);
  if (unclear == UnclearRecord::EndsRun) {
    if (!FileExists(name)) return false;
    OpenForReading(run, run.workFile, name);
  } else if (const Look look = OpenTolerant(run.workFile, name); look != Look::kOpened) {
    return look == Look::kUnclear;
  }
  return RecordShowsFailure(run, name, unclear,
                            [](const std::string& line) { return !IsMailFile(line); });
}

bool LogShowsFailure(Run& run, const std::string& dir, const FidoAddress& node,
                     UnclearRecord unclear) {
  const std::string name = dir + "\\bad-xfer.log";
  if (unclear == UnclearRecord::EndsRun) {
    // An inbound that can't be listed may hold the record: the backup stays.
    if (!FileThere(run, name, dir)) return false;
    OpenForReading(run, run.workFile, name);
  } else if (const Look look = OpenTolerant(run.workFile, name); look != Look::kOpened) {
    return look == Look::kUnclear;
  }
  int lineNumber = 0;
  return RecordShowsFailure(run, name, unclear, [&](const std::string& line) {
    ++lineNumber;
    std::string word = AddressWord(line);
    // The log's lines name their zone, net and node; nothing to default from.
    FidoAddress logged;
    if (!ParseAddress(word, logged, run.addressText)) {
      if (unclear == UnclearRecord::EndsRun) {
        EndRun(run, ExitCode::UnparsableLogAddress, "Internal error",
               {platform::HostPathOf(name) + ":" + std::to_string(lineNumber),
                "\"" + word + "\" is not an address (reading the failed transfers)"});
      }
      return true;
    }
    return SameAddress(logged, node) && !IsMailFile(line);
  });
}

bool XeniaFailed(Run& run, const FidoAddress& node, UnclearRecord unclear) {
  const Settings& s = run.settings;
  if (LogShowsFailure(run, s.inboundDir, node, unclear)) return true;
  if (platform::FoldAlike(s.inboundDir, s.protInboundDir)) return false;
  return LogShowsFailure(run, s.protInboundDir, node, unclear);
}

}  // namespace

bool TransferFailed(Run& run, const std::string& nodeBase, const FidoAddress& node,
                    UnclearRecord unclear) {
  if (run.settings.xeniaMode) return XeniaFailed(run, node, unclear);
  return BinkFailed(run, nodeBase, unclear);
}

}  // namespace vask
