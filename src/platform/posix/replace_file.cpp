// A file replaced by a temporary of the process's own, renamed over it.
#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/io_error.h"
#include "platform/log_file.h"
#include "platform/posix/dir_handles.h"
#include "platform/posix/dir_owner.h"
#include "platform/posix/entry_change.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"
#include "platform/posix/plain_open.h"
#include "platform/text_file.h"

namespace vask::platform {
namespace {

constexpr int kTemporaryTries = 8;

// No mailer takes it for a node's file (no eight hex digits and a dot), and
// the process id keeps other runs off it; the exclusive create makes sure.
std::string TemporaryName(int attempt) {
  std::string name = "vask-" + std::to_string(ProcessId());
  if (attempt > 0) name += "-" + std::to_string(attempt);
  return name + ".tmp";
}

// What is there under the name now, a link not followed: only a plain file may
// be replaced, as only a plain file may be written.
IoError InTheWay(DirRecord& dir, const std::string& name, std::optional<struct stat>& old) {
  const AtName at(dir, name);
  struct stat info;
  if (fstatat(at.fd(), at.path(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? IoError::kNone : HostError();
  }
  if (S_ISLNK(info.st_mode)) return kLinkHoldsName;
  if (!S_ISREG(info.st_mode)) return IoError::kAccessDenied;
  old = info;
  return IoError::kNone;
}

int CreateTemporary(DirRecord& dir, std::string& name) {
  for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
    name = TemporaryName(attempt);
    int fd = -1;
    EntryChange::Add(dir, name).Make([&] {
      const AtName at(dir, name);
      fd = OpenPlain(at, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
      return fd >= 0;
    });
    // Taken: a leftover of a process gone, whose id this one has now.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

void RemoveTemporary(DirRecord& dir, const std::string& name) {
  const int cause = errno;
  EntryChange::Remove(dir, name).Make([&] {
    const AtName at(dir, name);
    return unlinkat(at.fd(), at.path(), 0) == 0;
  });
  errno = cause;
}

}  // namespace

Replacement ReplaceWhole(std::string_view dosPath, std::string_view bytes) {
  BeginCall();
  NoteCall(dosPath);
  const FileTarget target = LocateTarget(dosPath);
  IoError refusal = target.ChangeRefused();
  std::optional<struct stat> old;
  if (refusal == IoError::kNone) refusal = InTheWay(target.Dir(), target.name, old);
  if (refusal != IoError::kNone) {
    HoldError(refusal);
    return Replacement::kOpenFailed;
  }
  DirRecord& dir = target.Dir();
  const EndSignalsDeferred deferred;
  std::string temporary;
  const int fd = CreateTemporary(dir, temporary);
  if (fd < 0) {
    HoldHostError();
    return Replacement::kOpenFailed;
  }
  // Readers and writers of the old file keep their access to the new one.
  if (old) {
    FollowReplacedOwner(dir, fd, old->st_uid, old->st_gid);
  } else {
    FollowDirOwner(dir, fd, 0666);
  }
  const bool written = (!old || fchmod(fd, old->st_mode & 0666) == 0) && WriteAll(fd, bytes);
  const int cause = errno;
  const bool closed = close(fd) == 0;
  if (!written || !closed) {
    if (!written) errno = cause;
    HoldHostError();
    RemoveTemporary(dir, temporary);
    return Replacement::kWriteFailed;
  }
  const bool renamed = EntryChange::Move(dir, temporary, dir, target.name).Make([&] {
    const AtName from(dir, temporary);
    const AtName to(dir, target.name);
    return renameat(from.fd(), from.path(), to.fd(), to.path()) == 0;
  });
  if (!renamed) {
    HoldHostError();
    RemoveTemporary(dir, temporary);
    return Replacement::kRenameFailed;
  }
  return Replacement::kReplaced;
}

}  // namespace vask::platform
