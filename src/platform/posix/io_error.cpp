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
  LayerState& layer = Layer();
  FailureNote& note = layer.failureInProgress;
  note.error = error;
  if (layer.pendingError != IoError::kNone) return;
  FailureNote& last = layer.lastFailure;
  last.error = note.error;
  last.hostErrno = note.hostErrno;
  last.dosPath.assign(note.dosPath);
  auto& host = layer.lastFailureHost;
  host.set = layer.notedHost.set;
  if (host.set) {
    host.dir = layer.notedHost.dir;
    host.name.assign(layer.notedHost.name);
    if (host.dir == nullptr) host.path.assign(layer.notedHost.path);
  }
  layer.lastFailureJoined = false;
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
  LayerState& layer = Layer();
  layer.failureInProgress.error = IoError::kNone;
  layer.failureInProgress.hostErrno = 0;
  layer.failureInProgress.dosPath.assign(dosPath);
  layer.notedHost.set = false;
}

void NoteHostPath(std::string_view dir, std::string_view name) {
  auto& host = Layer().notedHost;
  host.dir = nullptr;
  host.path.assign(dir);
  host.name.assign(name);
  host.set = true;
}

const FailureNote& LastFailure() {
  LayerState& layer = Layer();
  if (!layer.lastFailureJoined) {
    layer.lastFailureJoined = true;
    const auto& host = layer.lastFailureHost;
    std::string& path = layer.lastFailure.hostPath;
    if (!host.set) {
      path.clear();
    } else {
      const std::string& dir = host.dir != nullptr ? host.dir->host : host.path;
      if (host.name.empty()) {
        path.assign(dir);
      } else {
        JoinHostInto(path, dir, host.name);
      }
    }
  }
  return layer.lastFailure;
}

void RestoreFailure(const FailureNote& note) {
  Layer().lastFailure = note;
  Layer().lastFailureJoined = true;
}

void ForgetFailures() {
  LayerState& layer = Layer();
  layer.notedHost.set = false;
  layer.failureInProgress = FailureNote{};
  layer.lastFailure = FailureNote{};
  layer.lastFailureJoined = true;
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
