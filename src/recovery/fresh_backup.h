// FREQ's backup, when it still describes requests that were served.
#pragma once

#include "outbound/freq.h"
#include "run/run.h"

namespace vask {

// Fresh when no request is pending for the target node and no failed transfer
// is on record: REST would delete such a backup as old anyway, and a failure
// after it must not bring back what was served long ago. Under the node's flag.
BackupStart BackupStartFor(Run& run);

}  // namespace vask
