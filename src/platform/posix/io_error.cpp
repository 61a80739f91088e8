// The pending I/O error, and the one translation of errno into it.
#include "platform/io_error.h"

#include <cerrno>

#include "platform/posix/host_join.h"
#include "platform/posix/host_note.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {
namespace {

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
  FailureNote& note = Layer().failureInProgress;
  if (auto& host = Layer().notedHost; host.pending) {
    host.pending = false;
    const std::string& dir = host.dir != nullptr ? host.dir->host : host.path;
    if (host.name.empty()) {
      note.hostPath.assign(dir);
    } else {
      JoinHostInto(note.hostPath, dir, host.name);
    }
  }
  note.error = error;
  if (Layer().pendingError == IoError::kNone) Layer().lastFailure = note;
}

void HoldError(IoError error) {
  Layer().failureInProgress.hostErrno = 0;
  NoteFailure(error);
  Layer().pendingError = error;
}

void HoldHostError() {
  const int code = errno;
  Layer().failureInProgress.hostErrno = code;
  NoteFailure(FromErrno(code));
  Layer().pendingError = FromErrno(code);
}

void NoteCall(std::string_view dosPath) {
  Layer().failureInProgress.error = IoError::kNone;
  Layer().failureInProgress.hostErrno = 0;
  Layer().failureInProgress.dosPath.assign(dosPath);
  Layer().failureInProgress.hostPath.clear();
  Layer().notedHost.pending = false;
}

void NoteHostPath(std::string_view dir, std::string_view name) {
  auto& host = Layer().notedHost;
  host.dir = nullptr;
  host.path.assign(dir);
  host.name.assign(name);
  host.pending = true;
}

void NoteHostEntry(const DirRecord& dir, std::string_view name) {
  auto& host = Layer().notedHost;
  host.dir = &dir;
  host.name.assign(name);
  host.pending = true;
}

const FailureNote& LastFailure() { return Layer().lastFailure; }

void RestoreFailure(const FailureNote& note) { Layer().lastFailure = note; }

void ForgetFailures() {
  Layer().notedHost.pending = false;
  Layer().failureInProgress = FailureNote{};
  Layer().lastFailure = FailureNote{};
}

IoError HostError() {
  // Kept for the note, should the caller make this a failure of its call.
  Layer().failureInProgress.hostErrno = errno;
  return FromErrno(errno);
}

bool ErrorPending() { return Layer().pendingError != IoError::kNone; }

void ClearPendingError() { Layer().pendingError = IoError::kNone; }

IoError IoResult() {
  const IoError result = Layer().pendingError;
  Layer().pendingError = IoError::kNone;
  return result;
}

}  // namespace vask::platform
