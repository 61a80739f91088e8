// KILL: the node's flow, netmail or request files deleted, each reported.
#pragma once

#include <string_view>

#include "run/run.h"

namespace vask {

void DeleteAndReport(Run& run, std::string_view name);

void KillFiles(Run& run);

}  // namespace vask
