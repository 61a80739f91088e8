// Did the mailer fail to send a file that is not mail to this node?
#include "recovery/transfer_failed.h"

#include "address/address_text.h"
#include "address/node_names.h"
#include "platform/dos/case_fold.h"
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

bool BinkFailed(Run& run, const std::string& nodeBase) {
  const std::string& name = JoinInto(run.names.failedTransfer, nodeBase, kFailedTransferExt);
  if (!FileExists(name)) return false;
  platform::TextFile& file = run.workFile;
  OpenForReading(run, file, name);
  while (!file.Eof()) {
    if (!IsMailFile(RecordLine(file))) {
      CloseChecked(run, file, name);
      return true;
    }
  }
  CloseChecked(run, file, name);
  return false;
}

bool LogShowsFailure(Run& run, const std::string& dir, const FidoAddress& node,
                     UnclearRecord unclear) {
  // An inbound that can't be listed may hold the record: the backup stays.
  const std::string name = dir + "\\bad-xfer.log";
  if (!FileThere(run, name, dir)) return false;
  platform::TextFile& file = run.workFile;
  OpenForReading(run, file, name);
  while (!file.Eof()) {
    std::string line = RecordLine(file);
    std::string word = AddressWord(line);
    // The log's lines name their zone, net and node; nothing to default from.
    FidoAddress logged;
    if (!ParseAddress(word, logged, run.addressText)) {
      if (unclear == UnclearRecord::EndsRun)
        EndRun(run, ExitCode::UnparsableLogAddress, "Internal error");
      CloseChecked(run, file, name);
      return true;
    }
    if (SameAddress(logged, node) && !IsMailFile(line)) {
      CloseChecked(run, file, name);
      return true;
    }
  }
  CloseChecked(run, file, name);
  return false;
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
  return BinkFailed(run, nodeBase);
}

}  // namespace vask
