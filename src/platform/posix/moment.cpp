// One moment of the outbound: news of other processes read once, the layer's own sightings kept.
#include "platform/posix/moment.h"

#include <sys/stat.h>

#include <cstdint>

#include "platform/dos/dos_path.h"
#include "platform/posix/name_bytes.h"

namespace vask::platform {

void MomentState::Saw(const DirRecord& dir, const std::string& name, const struct stat& info) {
  if (!S_ISLNK(info.st_mode)) Keep(dir, name, info, true);
}

void MomentState::Made(const DirRecord& dir, const std::string& name) {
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

void MomentState::Keep(const DirRecord& dir, const std::string& name, const struct stat& info,
                       bool sizeKnown, bool exists) {
  if (!open_) return;
  const uint64_t key = KeyOf(dir, name);
  if (Seen* seen = Find(key, dir, name)) {
    seen->info = info;
    seen->sizeKnown = sizeKnown;
    seen->exists = exists;
    return;
  }
  seen_.emplace_back(&dir, name, info, sizeKnown, exists);
  keys_.push_back(key);
}

void MomentState::SawNone(const DirRecord& dir, std::string_view name) {
  if (!open_) return;
  lowered_.assign(name);  // in a room used again
  LowerAsciiInPlace(lowered_);
  static const struct stat kNone {};  // made once, not for every name found missing
  Keep(dir, lowered_, kNone, false, false);
}

bool MomentState::SawNoneOf(const DirRecord& dir, const std::string& name) const {
  const Seen* seen = const_cast<MomentState*>(this)->Find(dir, name);
  return seen != nullptr && !seen->exists;
}

void MomentState::Writing(const DirRecord& dir, const std::string& name) {
  if (Seen* seen = Find(dir, name)) seen->sizeKnown = false;
}

std::optional<uint64_t> MomentState::SizeSeen(const DirRecord& dir, const std::string& name) const {
  const Seen* seen = const_cast<MomentState*>(this)->Find(dir, name);
  if (seen == nullptr || !seen->exists || !seen->sizeKnown || seen->info.st_size < 0) {
    return std::nullopt;
  }
  return static_cast<uint64_t>(seen->info.st_size);
}

void MomentState::Forget(const DirRecord& dir, const std::string& name) {
  // Keep holds one sighting per entry, in no order: the last one fills the gap.
  if (Seen* seen = Find(dir, name)) {
    const size_t at = static_cast<size_t>(seen - seen_.data());
    if (seen != &seen_.back()) {
      *seen = std::move(seen_.back());
      keys_[at] = keys_.back();
    }
    seen_.pop_back();
    keys_.pop_back();
  }
}

void MomentState::Moved(const DirRecord& dir, const std::string& name, const DirRecord& toDir,
                        const std::string& toName) {
  Forget(toDir, toName);
  if (Seen* seen = Find(dir, name)) {
    seen->dir = &toDir;
    seen->name = toName;
    keys_[static_cast<size_t>(seen - seen_.data())] = KeyOf(toDir, toName);
  }
}

}  // namespace vask::platform
