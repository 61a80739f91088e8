// Directory watches over inotify, on the local file systems that report every change.
#include "platform/posix/dir_watch.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

namespace vask::platform {
namespace {

// Only arrivals: a name that is gone can only make a lookup look once more,
// and every create, rename and delete of a walk would otherwise queue twice
// the reports.
constexpr uint32_t kMask = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// A network or user-space file system learns of another machine's change only
// when asked, so only the local ones are trusted to report all.
bool ReportsEveryChange(int dirFd) {
  struct statfs info;
  if (fstatfs(dirFd, &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case TMPFS_MAGIC:
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

DirWatch::Kind KindOf(uint32_t mask) {
  return mask & (IN_CREATE | IN_MOVED_TO) ? DirWatch::Kind::kAdded : DirWatch::Kind::kGone;
}

}  // namespace

DirWatch::DirWatch(DirWatch&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), unavailable_(other.unavailable_) {}

// The instance this one held is closed as `taken` ends; a move into itself
// gives it back its own.
DirWatch& DirWatch::operator=(DirWatch&& other) noexcept {
  DirWatch taken(std::move(other));
  std::swap(fd_, taken.fd_);
  std::swap(unavailable_, taken.unavailable_);
  return *this;
}

DirWatch::~DirWatch() { End(); }

void DirWatch::End() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool DirWatch::GiveUp() {
  const bool open = fd_ >= 0;
  End();
  unavailable_ = true;
  return open;
}

int DirWatch::Watch(int dirFd) {
  if (unavailable_ || dirFd < 0 || !ReportsEveryChange(dirFd)) return -1;
  if (fd_ < 0) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
      // Out of instances or descriptors: the stamps serve as well, only slower.
      unavailable_ = true;
      return -1;
    }
  }
  const std::string self = "/proc/self/fd/" + std::to_string(dirFd);
  return inotify_add_watch(fd_, self.c_str(), kMask);
}

void DirWatch::Unwatch(int watch) {
  if (fd_ < 0 || watch < 0) return;
  inotify_rm_watch(fd_, watch);
}

void DirWatch::Read(std::vector<Change>& changes) {
  changes.clear();
  if (fd_ < 0) return;
  if (!ReadQueued(changes)) {
    changes.push_back({-1, Kind::kLost, {}});
    End();
  }
}

bool DirWatch::ReadQueued(std::vector<Change>& changes) {
  constexpr size_t kLargestEvent = sizeof(inotify_event) + NAME_MAX + 1;
  alignas(inotify_event) static char events[64 * 1024];
  for (;;) {
    // A read takes every event queued that fits: most calls cost this one
    // read, which finds nothing.
    const ssize_t got = read(fd_, events, sizeof events);
    if (got < 0) return errno == EAGAIN;
    for (size_t at = 0; at + sizeof(inotify_event) <= static_cast<size_t>(got);) {
      inotify_event head;
      std::memcpy(&head, events + at, sizeof head);
      if (head.mask & IN_Q_OVERFLOW) return false;
      const char* name = events + at + sizeof head;
      changes.push_back({head.wd, KindOf(head.mask), head.len ? std::string_view(name) : ""});
      at += sizeof head + head.len;
    }
    // Room for one more event left: the queue was empty after this read.
    if (sizeof events - static_cast<size_t>(got) >= kLargestEvent) return true;
  }
}

}  // namespace vask::platform
