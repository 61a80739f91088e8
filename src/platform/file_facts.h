// Whether a process runs, for judging who holds a flag.
#pragma once

namespace vask::platform {

enum class ProcessState { kRunning, kGone, kUnknown };

// Whether a process of that number exists (kill with signal 0).
ProcessState ProcessStateOf(long pid);

}  // namespace vask::platform
