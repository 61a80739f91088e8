// One moment of the outbound: news of other processes read once, the layer's own sightings kept.
#include "platform/posix/moment.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/dos/dos_path.h"

namespace vask::platform {
namespace {

// A node's names differ mostly in their last letters (.bac, .bsy, .req).
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && (a.empty() || a.back() == b.back()) && a == b;
}

}  // namespace

void MomentState::Saw(const std::string& dir, const std::string& name, const struct stat& info) {
  if (!S_ISLNK(info.st_mode)) Keep(dir, name, info, true);
}

void MomentState::Made(const std::string& dir, const std::string& name) {
  if (!open_) return;
  if (!newFileMode_) {
    const mode_t mask = umask(0);
    umask(mask);
    newFileMode_ = 0666 & ~mask;
  }
  struct stat info {};
  info.st_mode = S_IFREG | *newFileMode_;
  Keep(dir, name, info, false);
}

void MomentState::Keep(const std::string& dir, const std::string& name, const struct stat& info,
                       bool sizeKnown, bool exists) {
  if (!open_) return;
  const size_t at = DirSlot(dir);
  if (Seen* seen = FindIn(at, name)) {
    seen->info = info;
    seen->sizeKnown = sizeKnown;
    seen->exists = exists;
    return;
  }
  seen_.push_back({at, name, info, sizeKnown, exists});
}

void MomentState::SawNone(const std::string& dir, std::string_view name) {
  Keep(dir, LowerAscii(name), {}, false, false);
}

bool MomentState::SawNoneOf(const std::string& dir, const std::string& name) const {
  const Seen* seen = const_cast<MomentState*>(this)->Find(dir, name);
  return seen != nullptr && !seen->exists;
}

size_t MomentState::DirOf(const std::string& dir) const {
  return static_cast<size_t>(std::find(dirs_.begin(), dirs_.end(), dir) - dirs_.begin());
}

size_t MomentState::DirSlot(const std::string& dir) {
  const size_t at = DirOf(dir);
  if (at == dirs_.size()) dirs_.push_back(dir);
  return at;
}

void MomentState::Writing(const std::string& dir, const std::string& name) {
  if (Seen* seen = Find(dir, name)) seen->sizeKnown = false;
}

const struct stat* MomentState::SeenOf(const std::string& dir, const std::string& name) const {
  const Seen* seen = const_cast<MomentState*>(this)->Find(dir, name);
  return seen != nullptr && seen->exists ? &seen->info : nullptr;
}

std::optional<uint64_t> MomentState::SizeSeen(const std::string& dir,
                                              const std::string& name) const {
  const Seen* seen = const_cast<MomentState*>(this)->Find(dir, name);
  if (seen == nullptr || !seen->exists || !seen->sizeKnown || seen->info.st_size < 0) {
    return std::nullopt;
  }
  return static_cast<uint64_t>(seen->info.st_size);
}

void MomentState::Forget(const std::string& dir, const std::string& name) {
  if (seen_.empty()) return;
  const size_t at = DirOf(dir);
  std::erase_if(seen_,
                [&](const Seen& seen) { return seen.dir == at && SameName(seen.name, name); });
}

void MomentState::Moved(const std::string& dir, const std::string& name, const std::string& toDir,
                        const std::string& toName) {
  Forget(toDir, toName);
  if (Seen* seen = Find(dir, name)) {
    seen->dir = DirSlot(toDir);
    seen->name = toName;
  }
}

MomentState::Seen* MomentState::Find(const std::string& dir, const std::string& name) {
  if (seen_.empty()) return nullptr;
  const size_t at = DirOf(dir);
  return at == dirs_.size() ? nullptr : FindIn(at, name);
}

MomentState::Seen* MomentState::FindIn(size_t dir, const std::string& name) {
  const auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& seen) {
    return seen.dir == dir && SameName(seen.name, name);
  });
  return it == seen_.end() ? nullptr : &*it;
}

}  // namespace vask::platform
