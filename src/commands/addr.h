// ADDR: which address each given outbound file name stands for.
#pragma once

#include "run/run.h"

namespace vask {

// One report line for every file argument.
void LookupAddresses(Run& run);

}  // namespace vask
