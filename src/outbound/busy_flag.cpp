// The node's busy flag: taken by one rename that never replaces, given back by a delete.
#include "outbound/busy_flag.h"

#include "driver/fail.h"
#include "platform/host.h"
#include "platform/io_error.h"
#include "support/console.h"
#include "support/file_services.h"

namespace vask {

namespace {

constexpr int kLinkInTheWay = static_cast<int>(host::IoError::kPathNotFound);
constexpr int kGone = static_cast<int>(host::IoError::kFileNotFound);

bool ReportBusy(Run& run) {
  PrintLine("Busy flag for node " + run.addressText + " exist.");
  return true;
}

}  // namespace

bool TakeBusyFlag(Run& run) {
  const std::string temporary = run.nodeBase + ".$$$";
  const std::string flag = run.nodeBase + ".bsy";
  run.workFile.Assign(temporary);
  run.workFile.OpenKeep();
  int created = host::IoResult();
  // A link of the temporary's name is someone else's, like a flag.
  if (created == kLinkInTheWay) return ReportBusy(run);
  if (created == 0) {
    run.workFile.Close();
    created = host::IoResult();
  }
  if (created != 0) Fail(run, "Internal error", 203);
  {
    const host::EndSignalsDeferred deferred;
    host::Rename(temporary, flag);
    if (host::IoResult() == 0) {
      run.state.busyHeld = true;
      run.state.busyName = flag;
      host::GuardFile(flag);
      return false;
    }
  }
  // The temporary is shared: another run may have moved it to its own flag.
  run.workFile.Assign(temporary);
  run.workFile.Erase();
  const int cleanup = host::IoResult();
  if (cleanup != 0 && cleanup != kGone) Fail(run, "Can't delete file " + temporary, 10);
  return ReportBusy(run);
}

void ReleaseBusyFlag(Run& run) {
  {
    // Unguarded first: once deleted, the name may be another run's flag.
    const host::EndSignalsDeferred deferred;
    host::UnguardFile();
    DeleteChecked(run, run.workFile, run.nodeBase + ".bsy");
  }
  run.state.busyHeld = false;
  run.state.busyName.clear();
}

}  // namespace vask
