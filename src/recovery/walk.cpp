// REST and BACK: every backup or request file of the outbound, node by node.
#include "recovery/walk.h"

#include "address/outbound_name.h"
#include "driver/fail.h"
#include "outbound/busy_flag.h"
#include "outbound/flow_file.h"
#include "recovery/merge.h"
#include "recovery/transfer_failed.h"
#include "support/console.h"
#include "support/file_services.h"
#include "support/path.h"

namespace vask {

bool RequestExists(Run& run) { return FileExists(run, run.nodeBase + ".req"); }

void ProcessBackup(Run& run, const std::string& /*path*/) {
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
  if (!FileExists(run, flow)) {
    Print("restore poll, ");
    OpenAppendOrCreate(run, run.workFile, flow);
    CloseChecked(run, run.workFile, flow);
  }
  RestoreRequest(run);
}

void ProcessRequest(Run& run, const std::string& /*path*/) { BackupFromRequest(run); }

namespace {

struct WalkUse {
  std::string pattern;
  const char* head;
  void (*step)(Run&, const std::string&);
};

WalkUse UseOf(const Run& run, WalkKind kind) {
  if (kind == WalkKind::Rest) {
    return {run.settings.backupPattern, "Process backup for address ", ProcessBackup};
  }
  return {run.settings.requestPattern, "Process request for address ", ProcessRequest};
}

void VisitFile(Run& run, const WalkUse& use, const std::string& path) {
  PathParts parts = SplitPath(path, PathLimits::Whole);
  run.nodeBase = parts.dir + parts.name;
  run.addressText = path;
  if (!DecodeOutboundName(run.settings, run.addressText, run.currentAddress, run.addressText)) {
    Fail(run, "Internal program error ", 200);
  }
  Print(use.head + run.addressText + ", ");
  const bool guarded = run.settings.useBusy;
  if (guarded && TakeBusyFlag(run)) return;
  use.step(run, path);
  if (guarded) ReleaseBusyFlag(run);
}

// Every file of `dir` that matches the pattern; returns how many were visited.
int VisitFilesIn(Run& run, const WalkUse& use, const std::string& dir) {
  int visits = 0;
  SearchEntry file;
  for (bool f = FindFirstEntry(run, dir + use.pattern, kMaskFiles, file); f;
       f = FindNextEntry(run, file)) {
    VisitFile(run, use, dir + "\\" + file.name);
    ++visits;
  }
  return visits;
}

// Point directories first, then the zone directory's own node files.
int VisitZone(Run& run, const WalkUse& use, const std::string& zoneDir) {
  int visits = 0;
  SearchEntry point;
  for (bool f = FindFirstEntry(run, zoneDir + "\\????????.pnt", kMaskDirectories, point); f;
       f = FindNextEntry(run, point)) {
    visits += VisitFilesIn(run, use, zoneDir + "\\" + point.name);
  }
  return visits + VisitFilesIn(run, use, zoneDir);
}

}  // namespace

void WalkOutbound(Run& run, WalkKind kind) {
  const WalkUse use = UseOf(run, kind);
  // Whole: a cut name would walk another outbound's zone directories.
  PathParts outbound = SplitPath(run.settings.outboundDir, PathLimits::Whole);
  long visits = 0;
  SearchEntry zone;
  for (bool f = FindFirstEntry(run, outbound.dir + outbound.name + ".*", kMaskDirectories, zone); f;
       f = FindNextEntry(run, zone)) {
    visits += VisitZone(run, use, outbound.dir + zone.name);
  }
  if (visits != 0) PrintLine("");
  Fail(run, "Done.", 0);
}

}  // namespace vask
