// A small file replaced whole: a reader finds the old content or the new, never a part or none.
#pragma once

#include <string_view>

namespace vask::platform {

enum class Replacement {
  kReplaced,
  kOpenFailed,   // the name may not be written (read-only, no plain file), or no temporary was made
  kWriteFailed,  // the bytes did not all get in (a full disk, a size limit)
  kRenameFailed,  // the temporary could not take the name
};

// Writes `bytes` to a temporary of this process in the file's directory, with
// the old file's permissions, and renames it over the file (or to its name,
// lower-cased, when there is none). Unless kReplaced, the file is as it was, no
// temporary stays, and the failure is pending. The end signals wait meanwhile,
// so that none leaves the temporary behind.
Replacement ReplaceWhole(std::string_view dosPath, std::string_view bytes);

}  // namespace vask::platform
