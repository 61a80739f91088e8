// Whether a process runs; nothing here changes the run.
#include "platform/file_facts.h"

#include <signal.h>

#include <cerrno>

namespace vask::platform {

ProcessState ProcessStateOf(long pid) {
  // kill takes zero and negative numbers for process groups. The cast back catches a pid too large
  // for pid_t: 4294967297 would otherwise ask about process 1.
  if (pid <= 0 || pid != static_cast<pid_t>(pid)) return ProcessState::kUnknown;
  const int cause = errno;
  ProcessState state = ProcessState::kUnknown;
  // Signal 0 is only a check and sends nothing. EPERM still proves that the process exists, under
  // another user.
  if (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) {
    state = ProcessState::kRunning;
  } else if (errno == ESRCH) {
    state = ProcessState::kGone;
  }
  errno = cause;
  return state;
}

}  // namespace vask::platform
