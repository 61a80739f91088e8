// Whether a process of a given number runs on this machine.
#pragma once

namespace vask::platform {

enum class ProcessState { kRunning, kGone, kUnknown };

// kUnknown for a number that can name no single process (0, negative, too big).
ProcessState ProcessStateOf(long pid);

}  // namespace vask::platform
