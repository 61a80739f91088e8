// The pending I/O error, and the one translation of errno into it.
#include "platform/io_error.h"

#include <cerrno>

#include "platform/host.h"

namespace vask::host {
namespace {

IoError pending = IoError::kNone;

IoError FromErrno(int code) {
  switch (code) {
    case ENOENT:
      return IoError::kFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return IoError::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return IoError::kTooManyOpenFiles;
    case EBADF:
      return IoError::kInvalidHandle;
    case ENAMETOOLONG:
      return IoError::kNameTooLong;
    case EIO:
      return IoError::kReadFault;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return IoError::kWriteFault;
    default:  // EACCES, EPERM, EROFS, EEXIST, EISDIR, EXDEV and the rest
      return IoError::kAccessDenied;
  }
}

}  // namespace

void HoldError(IoError error) { pending = error; }

void HoldHostError() { HoldError(FromErrno(errno)); }

IoError HostError() { return FromErrno(errno); }

bool ErrorPending() { return pending != IoError::kNone; }

void ClearPendingError() { pending = IoError::kNone; }

int IoResult() {
  const IoError result = pending;
  pending = IoError::kNone;
  return static_cast<int>(result);
}

}  // namespace vask::host
