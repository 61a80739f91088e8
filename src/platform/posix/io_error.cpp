// The pending I/O error, and the one translation of errno into it.
#include "platform/io_error.h"

#include <cerrno>

#include "platform/host.h"

namespace vask::platform {
namespace {

IoError pending = IoError::kNone;
FailureNote current;  // the call in progress
FailureNote last;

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

// While an error is pending, later failures follow from it (a close of a file
// that never opened): the first one is the cause the log tells.
void NoteFailure(IoError error) {
  current.error = error;
  if (pending == IoError::kNone) last = current;
}

void HoldError(IoError error) {
  current.hostErrno = 0;
  NoteFailure(error);
  pending = error;
}

void HoldHostError() {
  const int code = errno;
  current.hostErrno = code;
  NoteFailure(FromErrno(code));
  pending = FromErrno(code);
}

void NoteCall(std::string_view dosPath) {
  current.error = IoError::kNone;
  current.hostErrno = 0;
  current.dosPath.assign(dosPath);
  current.hostPath.clear();
}

void NoteHostPath(std::string_view dir, std::string_view name) {
  current.hostPath.assign(dir);
  if (!name.empty()) {
    if (current.hostPath.empty() || current.hostPath.back() != '/') current.hostPath += '/';
    current.hostPath.append(name);
  }
}

const FailureNote& LastFailure() { return last; }

void RestoreFailure(const FailureNote& note) { last = note; }

void ForgetFailures() {
  current = FailureNote{};
  last = FailureNote{};
}

IoError HostError() {
  // Kept for the note, should the caller make this a failure of its call.
  current.hostErrno = errno;
  return FromErrno(errno);
}

bool ErrorPending() { return pending != IoError::kNone; }

void ClearPendingError() { pending = IoError::kNone; }

int IoResult() {
  const IoError result = pending;
  pending = IoError::kNone;
  return static_cast<int>(result);
}

}  // namespace vask::platform
