// REST and BACK: every backup or request file of the outbound, node by node.
#pragma once

#include <string>

#include "run/run.h"

namespace vask {

enum class WalkKind { Rest, Back };

// Visits every matching file, each under its node's busy flag; a busy node is
// reported and passed over. Ends with an empty line when it visited any.
void WalkOutbound(Run& run, WalkKind kind);

bool RequestExists(Run& run);
void ProcessBackup(Run& run);
void ProcessRequest(Run& run);

}  // namespace vask
