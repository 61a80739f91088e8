// The command word, options, file arguments and target address; the usage text.
#pragma once

#include "driver/run.h"

namespace vask {

// Returns only for a valid command line; otherwise shows the usage text.
void ParseCommandLine(Run& run);

[[noreturn]] void ShowUsage(Run& run);

}  // namespace vask
