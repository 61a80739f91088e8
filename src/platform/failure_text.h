// The last failure in words, for the log: what a run's message can't say.
#pragma once

#include <string>
#include <string_view>

#include "platform/failure_note.h"

namespace vask::platform {

// The path that failed, where it lies on the host and why: the system's
// reason, an unmapped drive, a name too long. Empty when nothing failed.
std::string DescribeLastFailure();

// The last failure as one line for standard error, with its line end:
// "vask2: <host path>: <reason> (<doing>)". Empty when nothing failed.
std::string LastFailureLine(std::string_view doing);

// `note` as LastFailureLine tells it; empty when it tells no failure.
std::string FailureLine(const FailureNote& note, std::string_view doing);

// Where on the host a DOS path lands, for a line that names it: its directory
// as the host stores it, its last component as written; the path itself when
// no mapped directory holds it. Changes no failure and no pending error.
std::string HostPathOf(std::string_view dosPath);

}  // namespace vask::platform
