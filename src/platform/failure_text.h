// The last failure in words, for the log: what a run's message can't say.
#pragma once

#include <string>

namespace vask::platform {

// The path that failed, where it lies on the host and why: the system's
// reason, an unmapped drive, a name too long. Empty when nothing failed.
std::string DescribeLastFailure();

}  // namespace vask::platform
