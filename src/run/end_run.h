// The one way a run ends: Fail, with its message and exit code.
#pragma once

#include <string_view>

#include "run/run.h"

namespace vask {

// What Fail unwinds with; only the entry point catches it.
struct RunEnd {
  int code;
};

// Closes the run's files, gives back a held busy flag, prints the message (if
// any) and ends the run with the exit code.
[[noreturn]] void Fail(Run& run, std::string_view message, int code);

}  // namespace vask
