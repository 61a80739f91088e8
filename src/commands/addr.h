// ADDR: which address each given outbound file name stands for.
#pragma once

#include "run/run.h"

namespace vask {

[[noreturn]] void LookupAddresses(Run& run);

}  // namespace vask
