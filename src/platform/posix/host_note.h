// The host entry that the call in progress works on, as its failure note will name it.
#pragma once

#include <string_view>

#include "platform/posix/layer_state.h"

namespace vask::platform {

// The entry `name` of `dir` (the directory itself when empty); its host path
// is joined only when a failure is told. Inline: nearly every host call
// notes one.
inline void NoteHostEntry(const DirRecord& dir, std::string_view name) {
  auto& host = Layer().notedHost;
  host.dir = &dir;
  host.name.assign(name);
  host.set = true;
}

}  // namespace vask::platform
