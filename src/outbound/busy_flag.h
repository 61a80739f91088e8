// The node's busy flag: taken by one rename that never replaces, given back by a delete.
#pragma once

#include "run/run.h"

namespace vask {

// False when this run now holds the flag of run.nodeBase; true when the node
// is busy (the busy message has been printed then).
bool TakeBusyFlag(Run& run);

void ReleaseBusyFlag(Run& run);

}  // namespace vask
