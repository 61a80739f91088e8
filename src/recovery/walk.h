// REST and BACK: every backup or request file of the outbound, node by node.
#pragma once

#include <string>

#include "run/run.h"

namespace vask {

enum class WalkKind { Rest, Back };

// Visits every matching file under the node's busy flag; ends the run with "Done.".
[[noreturn]] void WalkOutbound(Run& run, WalkKind kind);

bool RequestExists(Run& run);
void ProcessBackup(Run& run, const std::string& path);
void ProcessRequest(Run& run, const std::string& path);

}  // namespace vask
