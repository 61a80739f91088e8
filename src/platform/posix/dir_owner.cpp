// A new entry of a root run made the directory owner's.
#include "platform/posix/dir_owner.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/posix/dir_handles.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {
namespace {

// From the auxiliary vector: an ordinary run asks the kernel nothing.
bool RunAsRoot() { return getauxval(AT_EUID) == 0; }

// Once per run, and only by root: umask can only be read by setting it.
mode_t Umask() {
  static uint64_t run = 0;
  static mode_t mask = 0;
  if (run != Layer().run) {
    mask = umask(0);
    umask(mask);
    run = Layer().run;
  }
  return mask;
}

// Looked at once per run, when root first creates something in it.
const std::optional<DirRecord::Owner>& OwnerOf(DirRecord& dir) {
  if (dir.owner) return dir.owner;
  struct stat info;
  const int fd = DirHandle(dir);
  if (fd >= 0 && fstat(fd, &info) == 0) dir.owner = {info.st_uid, info.st_gid, info.st_mode};
  return dir.owner;
}

// The group a file gets on its own: the directory's when setgid, else the process's.
gid_t GroupGiven(const DirRecord::Owner& owner) {
  return (owner.mode & S_ISGID) ? owner.gid : static_cast<gid_t>(getauxval(AT_EGID));
}

bool OwnerDiffers(const DirRecord::Owner& owner) {
  return owner.uid != 0 || owner.gid != GroupGiven(owner);
}

// The umask is asked only where the directory gives its group write.
bool GroupWriteLacking(const DirRecord::Owner& owner) {
  return (owner.mode & S_IWGRP) && (Umask() & S_IWGRP);
}

// `kept`: bits the entry got besides its permissions (a directory's setgid), which a chmod
// would take.
void Follow(const DirRecord::Owner& owner, int fd, mode_t requested, mode_t kept = 0) {
  const int cause = errno;
  if (OwnerDiffers(owner)) {
    if (fchown(fd, owner.uid, owner.gid) != 0) {
      errno = cause;
      return;
    }
  }
  // Only the group's write is added, never a bit the umask took from others.
  if (GroupWriteLacking(owner)) {
    fchmod(fd, ((requested & ~Umask()) | S_IWGRP) | kept);
  }
  errno = cause;
}

// A file the open may have found rather than made is given away only when it
// is this run's: a plain file of root's with no other name.
bool OwnFreshFile(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == 0 && info.st_nlink == 1;
}

}  // namespace

void FollowDirOwner(DirRecord& dir, int fd, mode_t requested, Creation creation) {
  if (!RunAsRoot() || fd < 0) return;
  const std::optional<DirRecord::Owner>& owner = OwnerOf(dir);
  if (!owner) return;
  if (creation == Creation::kPerhaps && !OwnFreshFile(fd)) return;
  Follow(*owner, fd, requested);
}

void FollowDirOwnerOfDir(DirRecord& dir, const std::string& name) {
  if (!RunAsRoot()) return;
  const std::optional<DirRecord::Owner>& owner = OwnerOf(dir);
  // Opened only when there is something to change: a chmod needs more than an O_PATH.
  if (!owner || (!OwnerDiffers(*owner) && !GroupWriteLacking(*owner))) return;
  const int cause = errno;
  const AtName at(dir, name);
  const int fd = openat(at.fd(), at.path(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    errno = cause;
    return;
  }
  // The directory made a moment ago, not one put in its place since.
  struct stat info;
  if (fstat(fd, &info) == 0 && info.st_uid == 0) Follow(*owner, fd, 0777, info.st_mode & S_ISGID);
  close(fd);
  errno = cause;
}

void FollowReplacedOwner(DirRecord& dir, int fd, uid_t uid, gid_t gid) {
  if (!RunAsRoot() || fd < 0) return;
  const std::optional<DirRecord::Owner>& owner = OwnerOf(dir);
  if (!owner) return;
  const int cause = errno;
  if (uid != 0 || gid != GroupGiven(*owner)) fchown(fd, uid, gid);
  errno = cause;
}

}  // namespace vask::platform
