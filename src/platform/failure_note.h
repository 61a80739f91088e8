// A failure as the log tells it, apart from the calls that keep it.
#pragma once

#include <string>

#include "platform/io_error_code.h"

namespace vask::platform {

// What the log tells of a failure beyond the run's message.
struct FailureNote {
  IoError error = IoError::kNone;
  int hostErrno = 0;     // 0 when the layer itself refused
  std::string dosPath;   // the path that the failing call was given
  std::string hostPath;  // where on the host it failed; empty when it got nowhere
};

}  // namespace vask::platform
