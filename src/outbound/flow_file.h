// The node's flow file name: the flavour letter and "lo".
#pragma once

#include <string>

#include "run/run.h"

namespace vask {

inline std::string FlowFileName(const Run& run) {
  return run.nodeBase + "." + run.settings.flavour + "lo";
}

}  // namespace vask
