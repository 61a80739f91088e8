// Write access by the effective ids, as the kernel would judge a write: nothing is opened or made.
#include "platform/write_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_path.h"
#include "platform/failure_text.h"
#include "platform/io_error.h"
#include "platform/posix/host_join.h"
#include "platform/posix/host_paths.h"

namespace vask::platform {
namespace {

// The lookups below may leave a failure of their own; the caller's stays.
class FailureKept {
 public:
  FailureKept() : kept_(LastFailure()), pending_(ErrorPending()) {}
  ~FailureKept() {
    RestoreFailure(kept_);
    if (!pending_) ClearPendingError();
  }
  FailureKept(const FailureKept&) = delete;
  FailureKept& operator=(const FailureKept&) = delete;

 private:
  FailureNote kept_;
  bool pending_;
};

WriteAccess AccessOf(const std::string& hostPath, int mode) {
  if (faccessat(AT_FDCWD, hostPath.c_str(), mode, AT_EACCESS) == 0) return WriteAccess::kWritable;
  if (errno == EACCES || errno == EROFS || errno == EPERM) return WriteAccess::kDenied;
  if (errno == ENOENT || errno == ENOTDIR) return WriteAccess::kMissing;
  return WriteAccess::kUnknown;
}

WriteAccess MissingOr(IoError error) {
  return error == IoError::kTooManyOpenFiles ? WriteAccess::kUnknown : WriteAccess::kMissing;
}

}  // namespace

std::string StoredHostPath(std::string_view dosPath) {
  const FailureKept kept;
  const ParentDir parent = LocateParent(dosPath);
  if (parent.error != IoError::kNone || parent.dir == nullptr || parent.name.empty()) {
    return HostPathOf(dosPath);
  }
  std::string stored(parent.name);
  struct stat info;
  // A new entry is made in lower case.
  if (!LookUpEntry(*parent.dir, stored, stored, info)) LowerAsciiInPlace(stored);
  return JoinHost(parent.dir->host, stored);
}

AccessLook DirWriteAccess(std::string_view dosPath) {
  const FailureKept kept;
  AccessLook look;
  const ParentDir parent = LocateParent(dosPath);
  if (parent.error != IoError::kNone || parent.dir == nullptr) {
    look.access = MissingOr(parent.error);
    look.hostPath = HostPathOf(dosPath);
    return look;
  }
  look.hostPath = parent.dir->host;
  if (!parent.name.empty()) {
    std::string stored(parent.name);
    struct stat info;
    look.hostPath = JoinHost(parent.dir->host, stored);
    if (!LookUpEntry(*parent.dir, stored, stored, info)) {
      look.access = WriteAccess::kMissing;
      return look;
    }
    look.hostPath = JoinHost(parent.dir->host, stored);
    if (!S_ISDIR(info.st_mode)) {
      look.access = WriteAccess::kWrongKind;
      return look;
    }
  }
  // Search too: an entry of a directory that can't be entered can't be made.
  look.access = AccessOf(look.hostPath, W_OK | X_OK);
  return look;
}

AccessLook FileWriteAccess(std::string_view dosPath) {
  const FailureKept kept;
  AccessLook look;
  const ParentDir parent = LocateParent(dosPath);
  if (parent.error != IoError::kNone || parent.dir == nullptr) {
    look.access = MissingOr(parent.error);
    look.hostPath = HostPathOf(dosPath);
    return look;
  }
  if (parent.name.empty()) {
    look.hostPath = parent.dir->host;
    look.access = WriteAccess::kWrongKind;
    return look;
  }
  std::string stored(parent.name);
  struct stat info;
  look.hostPath = JoinHost(parent.dir->host, stored);
  if (!LookUpEntry(*parent.dir, stored, stored, info)) {
    // A new file, made in lower case: its directory must take it.
    LowerAsciiInPlace(stored);
    look.hostPath = JoinHost(parent.dir->host, stored);
    look.access = AccessOf(parent.dir->host, W_OK | X_OK);
    return look;
  }
  look.hostPath = JoinHost(parent.dir->host, stored);
  if (!S_ISREG(info.st_mode)) {
    look.access = WriteAccess::kWrongKind;
    return look;
  }
  look.access = AccessOf(look.hostPath, W_OK);
  return look;
}

}  // namespace vask::platform
