// The node's flow file name in the run's flavour.
#pragma once

#include <string>

#include "address/node_names.h"
#include "run/run.h"

namespace vask {

inline std::string FlowFileName(const Run& run) {
  return run.nodeBase + FlowExt(run.settings.flavour);
}

}  // namespace vask
