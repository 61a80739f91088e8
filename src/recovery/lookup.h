// ADDR: which address each given outbound file name stands for.
#pragma once

#include "driver/run.h"

namespace vask {

[[noreturn]] void LookupAddresses(Run& run);

}  // namespace vask
