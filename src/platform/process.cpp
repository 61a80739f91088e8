// Process-wide host settings made once at start.
#include "platform/process.h"

#include <csignal>

namespace vask::host {

void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace vask::host
