// POLL: the node's flow file made to exist.
#pragma once

#include "run/run.h"

namespace vask {

void CreatePoll(Run& run);

}  // namespace vask
