// The node's busy flag: made whole under its name, never replacing one, given back by a delete.
#pragma once

#include "run/run.h"

namespace vask {

enum class BusyFlag {
  Taken,     // this run now holds the flag of run.nodeBase
  NodeBusy,  // another process holds it; the busy message has been printed
};

BusyFlag TakeBusyFlag(Run& run);

void ReleaseBusyFlag(Run& run);

}  // namespace vask
