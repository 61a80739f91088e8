// The host entry that the call in progress works on, as its failure note will name it.
#pragma once

#include <string_view>

namespace vask::platform {

struct DirRecord;

// The entry `name` of `dir` (the directory itself when empty); its host path
// is joined only when the call fails.
void NoteHostEntry(const DirRecord& dir, std::string_view name);

}  // namespace vask::platform
