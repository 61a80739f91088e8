// UNHOLD: the node's hold removed, so the mailer calls it again.
#include "commands/unhold.h"

#include "address/node_names.h"
#include "run/file_services.h"
#include "support/console.h"
#include "support/dir_search.h"

namespace vask {

void UnholdNode(Run& run) {
  const std::string name = run.nodeBase + kHoldExt;
  if (!FileExists(name)) {
    PrintLine("Address " + run.addressText + " is not on hold");
    return;
  }
  DeleteChecked(run, run.workFile, name);
  PrintLine("Hold for address " + run.addressText + " removed");
}

}  // namespace vask
