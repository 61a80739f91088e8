// One moment of the outbound: news of other processes read once, the layer's own sightings kept.
#include "platform/posix/moment.h"

#include <algorithm>

#include "platform/host.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {

OneMoment::OneMoment() {
  BeginCall();
  Layer().moment.Begin();
}

OneMoment::~OneMoment() { Layer().moment.End(); }

void MomentState::Saw(const std::string& dir, const std::string& name, const struct stat& info) {
  if (!open_ || S_ISLNK(info.st_mode)) return;
  if (Seen* seen = Find(dir, name)) {
    seen->info = info;
    return;
  }
  seen_.push_back({dir, name, info});
}

const struct stat* MomentState::SeenOf(const std::string& dir, const std::string& name) const {
  const Seen* seen = const_cast<MomentState*>(this)->Find(dir, name);
  return seen != nullptr ? &seen->info : nullptr;
}

void MomentState::Forget(const std::string& dir, const std::string& name) {
  std::erase_if(seen_, [&](const Seen& seen) { return seen.name == name && seen.dir == dir; });
}

void MomentState::Moved(const std::string& dir, const std::string& name, const std::string& toDir,
                        const std::string& toName) {
  Forget(toDir, toName);
  if (Seen* seen = Find(dir, name)) {
    seen->dir = toDir;
    seen->name = toName;
  }
}

MomentState::Seen* MomentState::Find(const std::string& dir, const std::string& name) {
  const auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& seen) {
    return seen.name == name && seen.dir == dir;
  });
  return it == seen_.end() ? nullptr : &*it;
}

}  // namespace vask::platform
