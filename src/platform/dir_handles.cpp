// A small least-recently-used cache of directory descriptors, and names relative to them.
#include "platform/dir_handles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <unordered_map>

#include "platform/dir_listing.h"
#include "platform/host.h"

namespace vask::host {
namespace {

// Few enough to stay far below any descriptor limit; a walk visits its
// directories one after another, so a small cache keeps every hit.
constexpr size_t kMaxHandles = 64;

struct Slot {
  int fd = -1;
  uint64_t used = 0;
};

struct Handles {
  Handles() { open.reserve(kMaxHandles + 1); }
  std::unordered_map<std::string, Slot> open;
  std::unordered_map<std::string, Slot>::iterator last = open.end();
  uint64_t clock = 0;
};

Handles& Cache() {
  static Handles handles;
  return handles;
}

void EvictOldest(Handles& cache) {
  auto oldest = cache.open.begin();
  for (auto it = cache.open.begin(); it != cache.open.end(); ++it) {
    if (it->second.used < oldest->second.used) oldest = it;
  }
  close(oldest->second.fd);
  cache.open.erase(oldest);
}

}  // namespace

int DirHandle(const std::string& hostDir) {
  Handles& cache = Cache();
  // Most calls name the directory of the call before.
  if (cache.last == cache.open.end() || cache.last->first != hostDir) {
    cache.last = cache.open.find(hostDir);
  }
  if (cache.last == cache.open.end()) {
    const int fd = open(hostDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (cache.open.size() >= kMaxHandles) EvictOldest(cache);
    cache.last = cache.open.emplace(hostDir, Slot{fd, 0}).first;
  }
  cache.last->second.used = ++cache.clock;
  return cache.last->second.fd;
}

void CloseDirHandles() {
  Handles& cache = Cache();
  for (const auto& [dir, slot] : cache.open) close(slot.fd);
  cache.open.clear();
  cache.last = cache.open.end();
}

void ReleaseDirHandles() { CloseDirHandles(); }

AtName::AtName(const std::string& dir, const std::string& name) : fd_(DirHandle(dir)) {
  if (fd_ >= 0) {
    path_ = name.empty() ? "." : name.c_str();
    return;
  }
  fd_ = AT_FDCWD;
  whole_ = name.empty() ? dir : JoinHost(dir, name);
  path_ = whole_.c_str();
}

}  // namespace vask::host
