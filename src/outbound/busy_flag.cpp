// The node's busy flag: taken by one rename that never replaces, given back by a delete.
#include "outbound/busy_flag.h"

#include "driver/fail.h"
#include "platform/host.h"
#include "support/console.h"
#include "support/file_services.h"

namespace vask {

bool TakeBusyFlag(Run& run) {
  const std::string temporary = run.nodeBase + ".$$$";
  const std::string flag = run.nodeBase + ".bsy";
  run.workFile.Assign(temporary);
  run.workFile.OpenKeep();
  run.workFile.Close();
  if (host::IoResult() != 0) Fail(run, "Internal error", 203);
  host::Rename(temporary, flag);
  if (host::IoResult() == 0) {
    run.state.busyHeld = true;
    run.state.busyName = flag;
    return false;
  }
  DeleteChecked(run, run.workFile, temporary);
  PrintLine("Busy flag for node " + run.addressText + " exist.");
  return true;
}

void ReleaseBusyFlag(Run& run) {
  DeleteChecked(run, run.workFile, run.nodeBase + ".bsy");
  run.state.busyHeld = false;
  run.state.busyName.clear();
}

}  // namespace vask
