// Names made without replacing an entry of the name in any letter case.
#pragma once

#include <string>

#include "platform/posix/dir_handles.h"
#include "platform/posix/dir_record.h"

namespace vask::platform {

// The host's rename that never replaces; false with errno set when it refused.
bool RenameNoReplace(const AtName& from, const AtName& to);

// A spelling of `name` in `dir` other than `name` itself, from the index that
// the change just made has restamped: a variant that another process made
// before that shows; re-reading the directory instead would make every change
// cost a scan of a large outbound. The folded spelling, which most indexes
// leave out, is looked at.
bool OtherSpellingExists(DirRecord& dir, const std::string& name);

}  // namespace vask::platform
