// What the log tells of a file that someone else wrote, such as a busy flag.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vask::platform {

struct FileFacts {
  std::string hostPath;                 // empty when the DOS path leads nowhere
  std::optional<long long> ageSeconds;  // since its last change; nullopt when gone
  std::string head;                     // its first bytes, at most kFactsHead
};

inline constexpr size_t kFactsHead = 64;

// Looks at the file without following a link in its last component, without
// blocking on a FIFO, and reads only from a plain file. Leaves no error pending.
FileFacts InspectFile(std::string_view dosPath);

enum class ProcessState { kRunning, kGone, kUnknown };

// Whether a process of that number exists (kill with signal 0).
ProcessState ProcessStateOf(long pid);

}  // namespace vask::platform
