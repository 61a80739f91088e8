// Looking at files that others wrote, and deleting one only while it is the file judged.
#include "platform/file_look.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_path.h"
#include "platform/dos/drive_map.h"
#include "platform/posix/dir_handles.h"
#include "platform/posix/entry_change.h"
#include "platform/posix/host_join.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {
namespace {

// Device and inode tell a file from another put under the same name, the modification time a
// rewrite of the same file. EraseIfUnchanged compares what Describe recorded here.
FileStamp StampOf(const struct stat& info) {
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
          static_cast<int64_t>(info.st_mtim.tv_sec), static_cast<int64_t>(info.st_mtim.tv_nsec)};
}

// Reads on after a short read until `limit` bytes or the end of the file. An error keeps what was
// read so far and isn't told to the caller; a limit of 0 gives an empty head.
std::string ReadHead(int fd, size_t limit) {
  std::string head(limit, '\0');
  size_t have = 0;
  while (have < limit) {
    const ssize_t got = read(fd, head.data() + have, limit - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<size_t>(got);
  }
  head.resize(have);
  return head;
}

void Describe(int fd, size_t headBytes, FileLook& look) {
  struct stat info;
  if (fstat(fd, &info) != 0) {
    look.error = HostError();
    return;
  }
  // A FIFO or a device in the outbound is nobody's flag or record.
  if (!S_ISREG(info.st_mode)) {
    look.error = IoError::kAccessDenied;
    return;
  }
  look.size = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
  look.stamp = StampOf(info);
  look.head = ReadHead(fd, headBytes);
}

// The plain file a flow line names, a link followed within its drive.
std::optional<struct stat> AttachedStat(std::string_view path) {
  BeginCall();
  std::string dosPath(path);
  if (!path.empty() && path.front() == '/') {
    const std::optional<DrivePlace> place = DriveHolding(Layer().drives, path);
    if (!place) return std::nullopt;
    dosPath = DirText(place->drive, place->rest);
  }
  const FileTarget target = LocateExisting(dosPath);
  if (target.error != IoError::kNone || !S_ISREG(target.existing->st_mode)) return std::nullopt;
  return target.existing;
}

uint64_t SizeOf(const struct stat& info) {
  return info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

OwnerRead ReadBy(const struct stat& info, const DirOwnerId& mailer) {
  if (mailer.uid == 0) return OwnerRead::kMay;
  mode_t bit = S_IROTH;
  if (info.st_uid == mailer.uid) {
    bit = S_IRUSR;
  } else if (info.st_gid == mailer.gid) {
    bit = S_IRGRP;
  }
  return (info.st_mode & bit) ? OwnerRead::kMay : OwnerRead::kMayNot;
}

std::optional<std::string> ResolvedHostPath(std::string_view dosPath) {
  BeginCall();
  const FileTarget target = LocateExisting(dosPath);
  if (target.error != IoError::kNone) return std::nullopt;
  return ResolvedBeneath(target.Dir(), target.name);
}

FileLook Look(std::string_view dosPath, size_t headBytes, LookDetail detail) {
  BeginCall();
  FileLook look;
  const FileTarget target = LocateExisting(dosPath);
  if (target.error != IoError::kNone) {
    look.error = target.error;
    return look;
  }
  if (detail == LookDetail::kContentAndHostPath)
    look.hostPath = JoinHost(target.Dir().host, target.name);
  const AtName at(target.Dir(), target.name);
  const int fd = WithSpareDescriptor(
      [&] { return openat(at.fd(), at.path(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) {
    look.error = HostError();
    return look;
  }
  Describe(fd, headBytes, look);
  close(fd);
  return look;
}

}  // namespace

FileLook LookAtFile(std::string_view dosPath, size_t headBytes, LookDetail detail) {
  // A look is nothing the log tells of: the failure it would tell of stays the last one.
  const FailureNote kept = LastFailure();
  const FileLook look = Look(dosPath, headBytes, detail);
  RestoreFailure(kept);
  return look;
}

std::optional<DirOwnerId> OwnerOfDir(std::string_view dosPath) {
  const FailureNote kept = LastFailure();
  BeginCall();
  const FileTarget target = LocateExisting(dosPath);
  RestoreFailure(kept);
  if (target.error != IoError::kNone || !S_ISDIR(target.existing->st_mode)) return std::nullopt;
  return DirOwnerId{target.existing->st_uid, target.existing->st_gid};
}

std::optional<AttachedFile> LookAtAttached(std::string_view path,
                                           const std::optional<DirOwnerId>& mailer) {
  const FailureNote kept = LastFailure();
  const std::optional<struct stat> info = AttachedStat(path);
  RestoreFailure(kept);
  if (!info) return std::nullopt;
  return AttachedFile{SizeOf(*info), mailer ? ReadBy(*info, *mailer) : OwnerRead::kMay};
}

std::optional<std::string> AttachedHostPath(std::string_view dosPath) {
  const FailureNote kept = LastFailure();
  std::optional<std::string> host = ResolvedHostPath(dosPath);
  RestoreFailure(kept);
  return host;
}

// Gone and Changed are answers for the caller to act on and hold no error; each Failed holds its
// reason first.
JudgedErase EraseIfUnchanged(std::string_view dosPath, const FileStamp& stamp) {
  BeginCall();
  const FileTarget target = LocateExisting(dosPath);
  // Only a missing file counts as gone. A missing directory comes as kPathNotFound, which
  // ChangeRefused hands on, and ends as Failed.
  if (target.error == IoError::kFileNotFound) return JudgedErase::Gone;
  if (const IoError refusal = target.ChangeRefused(); refusal != IoError::kNone) {
    HoldError(refusal);
    return JudgedErase::Failed;
  }
  const AtName at(target.Dir(), target.name);
  struct stat now;
  // Asked of the host again: LocateExisting may have answered from what the moment already saw,
  // which would be too old to compare with the stamp.
  if (fstatat(at.fd(), at.path(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return JudgedErase::Gone;
    HoldHostError();
    return JudgedErase::Failed;
  }
  if (S_ISLNK(now.st_mode) || !(StampOf(now) == stamp)) return JudgedErase::Changed;
  // Make returns at once when the call fails, so errno below is still that of unlinkat. When it
  // succeeds, the index and the moment drop the name too.
  const bool removed = EntryChange::Remove(target.Dir(), target.name).Make([&] {
    return unlinkat(at.fd(), at.path(), 0) == 0;
  });
  if (removed) return JudgedErase::Erased;
  if (errno == ENOENT) return JudgedErase::Gone;
  HoldHostError();
  return JudgedErase::Failed;
}

}  // namespace vask::platform
