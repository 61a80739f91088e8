// REST and BACK: every backup or request file of the outbound, node by node.
#include "recovery/walk.h"

#include "address/node_names.h"
#include "address/outbound_name.h"
#include "outbound/busy_flag.h"
#include "outbound/node_dirs.h"
#include "platform/failure_text.h"
#include "platform/host.h"
#include "platform/io_error.h"
#include "recovery/merge.h"
#include "recovery/transfer_failed.h"
#include "run/end_run.h"
#include "run/file_services.h"
#include "support/console.h"
#include "support/path.h"
#include "support/text.h"

namespace vask {

bool RequestExists(Run& run) {
  return FileExists(JoinInto(run.names.request, run.nodeBase, kRequestExt));
}

namespace {

// Only a plain file is a poll.
bool AnyFlowFileExists(Run& run) {
  for (const NodeExtension& node : kNodeExtensions) {
    if (node.kind == NodeFileKind::Flow &&
        PlainFileExists(JoinInto(run.names.flow, run.nodeBase, node.ext)))
      return true;
  }
  return false;
}

}  // namespace

void ProcessBackup(Run& run) {
  const bool requestExists = RequestExists(run);
  const bool failed = TransferFailed(run, run.nodeBase, run.currentAddress);
  if (!failed && !requestExists) {
    PrintLine("delete old backup.");
    DeleteChecked(run, run.workFile,
                  JoinInto(run.names.backup, run.nodeBase, run.settings.backupExt));
    return;
  }
  // A mailer killed in the middle of a session may have taken the empty poll
  // away and left the request: without a poll of any flavour nobody calls.
  if (!failed && AnyFlowFileExists(run)) {
    PrintLine("no restore needed.");
    return;
  }
  const std::string& flow = JoinInto(run.names.flow, run.nodeBase, FlowExt(run.settings.flavour));
  // Only a plain file is a poll; the touch refuses anything else under its name.
  if (!PlainFileExists(flow)) {
    Print("restore poll, ");
    TouchFile(run, flow);
  }
  RestoreRequest(run);
}

void ProcessRequest(Run& run) { BackupFromRequest(run); }

namespace {

struct WalkUse {
  std::string pattern;
  const char* head;
  const char* gone;
  const char* doing;  // for the line that tells of a name of no address
  void (*step)(Run&);
};

WalkUse UseOf(const Run& run, WalkKind kind) {
  if (kind == WalkKind::Rest) {
    return {BackupPattern(run.settings), "Process backup for address ", "backup already gone.",
            "restoring", ProcessBackup};
  }
  return {EveryNodeNamed(kRequestExt), "Process request for address ", "request already gone.",
          "backing up", ProcessRequest};
}

// `line` is the caller's, reused from file to file.
void VisitFile(Run& run, const WalkUse& use, const std::string& path, std::string& line) {
  const PathViews parts = SplitWhole(path);
  run.nodeBase.assign(parts.dir);
  run.nodeBase.append(parts.name);
  if (!DecodeOutboundName(run.settings, path, run.currentAddress, run.addressText)) {
    run.addressText = path;
    EndRun(
        run, ExitCode::UndecodableName, "Internal program error ",
        {platform::HostPathOf(path), std::string("its name gives no address (") + use.doing + ")"});
  }
  line.assign(use.head);
  line += run.addressText;
  line += ", ";
  Print(line);
  // Under its busy flag the node's files are this run's: the outbound is looked
  // at once for the whole visit, not again for each of its files.
  const platform::OneMoment visit;
  const bool guarded = run.settings.useBusy;
  if (guarded && TakeBusyFlag(run) == BusyFlag::NodeBusy) return;
  // Another run may have dealt with the file since the search found it.
  if (FileExists(path)) {
    use.step(run);
  } else {
    PrintLine(use.gone);
  }
  if (guarded) ReleaseBusyFlag(run);
}

// Every file of `dir` that matches the pattern; returns how many were visited.
int VisitFilesIn(Run& run, const WalkUse& use, const std::string& dir) {
  int visits = 0;
  // Each file is looked at under its flag anyway, so the search only lists names.
  DirSearch files(dir + use.pattern, kMaskFiles, platform::SearchDetail::kNames);
  RequireReadable(run, files, dir);
  std::string path;
  std::string line;
  for (const platform::FoundEntry& file : files) {
    path.assign(dir);
    path += '\\';
    path += file.name;
    VisitFile(run, use, path, line);
    ++visits;
  }
  return visits;
}

}  // namespace

void WalkOutbound(Run& run, WalkKind kind) {
  const WalkUse use = UseOf(run, kind);
  // A point directory's stamps would cost several stats per node; a watch costs
  // one call per directory and times the same.
  platform::WatchDirectories(platform::WatchScope::kEveryDirectory);
  long visits = 0;
  ForEachNodeDir(run, [&](const std::string& dir) { visits += VisitFilesIn(run, use, dir); });
  if (visits != 0) PrintLine("");
}

}  // namespace vask
