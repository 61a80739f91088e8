// Finding and reading the configuration file into Settings and the own address.
#pragma once

#include <string>
#include <string_view>

#include "run/run.h"

namespace vask {

// The text from position p (1-based) to the end; empty beyond the end.
std::string ValueAfter(std::string_view line, size_t p);
// True when the three characters from position p + 1 are "YES" in any case.
bool IsYesValue(std::string_view line, size_t p);

void ReadConfig(Run& run);

}  // namespace vask
