// The last failure in words, for the log: what a run's message can't say.
#pragma once

#include <string>
#include <string_view>

namespace vask::platform {

// The path that failed, where it lies on the host and why: the system's
// reason, an unmapped drive, a name too long. Empty when nothing failed.
std::string DescribeLastFailure();

// The last failure as one line for standard error, with its line end:
// "vask2: <host path>: <reason> (<doing>)". Empty when nothing failed.
std::string LastFailureLine(std::string_view doing);

}  // namespace vask::platform
