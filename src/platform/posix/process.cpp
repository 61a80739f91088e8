// Whether a process runs here: kill with signal 0, which sends nothing.
#include "platform/process.h"

#include <signal.h>

#include <cerrno>

#include "platform/io_error.h"

namespace vask::platform {

ProcessState ProcessStateOf(long pid) {
  // 0 and -1 would ask about a whole process group or every process.
  if (pid <= 0 || pid != static_cast<pid_t>(pid)) return ProcessState::kUnknown;
  const int cause = errno;
  ProcessState state = ProcessState::kRunning;
  if (kill(static_cast<pid_t>(pid), 0) != 0) {
    switch (HostError()) {
      case IoError::kInvalidProcId:
        state = ProcessState::kGone;
        break;
      case IoError::kAccessDenied:  // it runs, under another user
        break;
      default:
        state = ProcessState::kUnknown;
    }
  }
  errno = cause;
  return state;
}

}  // namespace vask::platform
