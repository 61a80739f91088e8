// REST and BACK: every backup or request file of the outbound, node by node.
#include "recovery/walk.h"

#include "address/outbound_name.h"
#include "outbound/busy_flag.h"
#include "outbound/flow_file.h"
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

bool RequestExists(Run& run) { return FileExists(run.nodeBase + ".req"); }

void ProcessBackup(Run& run) {
  const bool requestExists = RequestExists(run);
  const bool failed = TransferFailed(run, run.nodeBase, run.currentAddress);
  if (!failed) {
    if (requestExists) {
      PrintLine("no restore needed.");
    } else {
      PrintLine("delete old backup.");
      DeleteChecked(run, run.workFile, run.nodeBase + run.settings.backupExt);
    }
    return;
  }
  const std::string flow = FlowFileName(run);
  if (!FileExists(flow)) {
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
  void (*step)(Run&);
};

WalkUse UseOf(const Run& run, WalkKind kind) {
  if (kind == WalkKind::Rest) {
    return {BackupPattern(run.settings), "Process backup for address ", "backup already gone.",
            ProcessBackup};
  }
  return {kRequestPattern, "Process request for address ", "request already gone.", ProcessRequest};
}

// A directory as the messages name it: without its closing "\", but a root keeps it.
std::string ShownDir(std::string dir) {
  const bool root = dir == "\\" || (dir.size() == 3 && dir[1] == ':' && dir[2] == '\\');
  if (!root) StripTrailingBackslash(dir);
  return dir;
}

// "Finds nothing" is no entry or no such directory; a directory that can't be
// read would look the same, and a walk must not report it done.
void RequireReadable(Run& run, const DirSearch& search, const std::string& dir) {
  switch (search.Outcome()) {
    case platform::IoError::kNone:
    case platform::IoError::kFileNotFound:
    case platform::IoError::kPathNotFound:
    case platform::IoError::kInvalidDrive:
    case platform::IoError::kNoMoreFiles:
      return;
    default:
      EndRun(run, ExitCode::FileFailure, "Can't read dir " + ShownDir(dir));
  }
}

void VisitFile(Run& run, const WalkUse& use, const std::string& path) {
  PathParts parts = SplitPath(path, PathLimits::Whole);
  run.nodeBase = parts.dir + parts.name;
  run.addressText = path;
  if (!DecodeOutboundName(run.settings, run.addressText, run.currentAddress, run.addressText)) {
    EndRun(run, ExitCode::UndecodableName, "Internal program error ");
  }
  Print(use.head + run.addressText + ", ");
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
  DirSearch files(dir + use.pattern, kMaskFiles);
  RequireReadable(run, files, dir);
  for (const platform::FoundEntry& file : files) {
    VisitFile(run, use, dir + "\\" + file.name);
    ++visits;
  }
  return visits;
}

// Point directories first, then the zone directory's own node files.
int VisitZone(Run& run, const WalkUse& use, const std::string& zoneDir) {
  int visits = 0;
  DirSearch points(zoneDir + "\\????????.pnt", kMaskDirectories);
  RequireReadable(run, points, zoneDir);
  for (const platform::FoundEntry& point : points) {
    // Another user's link in place of a point directory could lead anywhere.
    if (point.link) continue;
    visits += VisitFilesIn(run, use, zoneDir + "\\" + point.name);
  }
  return visits + VisitFilesIn(run, use, zoneDir);
}

}  // namespace

void WalkOutbound(Run& run, WalkKind kind) {
  const WalkUse use = UseOf(run, kind);
  platform::WatchDirectories();
  // Whole: a cut name would walk another outbound's zone directories.
  PathParts outbound = SplitPath(run.settings.outboundDir, PathLimits::Whole);
  long visits = 0;
  DirSearch zones(outbound.dir + outbound.name + ".*", kMaskDirectories);
  RequireReadable(run, zones, outbound.dir);
  for (const platform::FoundEntry& zone : zones) {
    // The configured outbound may be a link; a zone directory may not.
    if (zone.link && UpcaseText(zone.name) != UpcaseText(outbound.name + outbound.ext)) continue;
    visits += VisitZone(run, use, outbound.dir + zone.name);
  }
  if (visits != 0) PrintLine("");
}

}  // namespace vask
