// The last failure in words: the system's reason for a host call, the layer's own otherwise.
#include "platform/failure_text.h"

#include <cstring>

#include "platform/dos/dos_path.h"
#include "platform/host.h"
#include "platform/io_error.h"

namespace vask::platform {
namespace {

// A path without its own drive letter, such as \out\a.pkt, falls on the current drive, read when
// the text is made and not when the call failed.
char DriveOf(const std::string& dosPath) {
  if (dosPath.size() >= 2 && dosPath[1] == ':' && IsDriveLetter(dosPath[0])) {
    return UpperAscii(dosPath[0]);
  }
  return CurrentDrive();
}

std::string LayerReason(const FailureNote& note) {
  switch (note.error) {
    case IoError::kInvalidDrive:
      // With no path noted there is no letter to name: DriveOf would answer the current drive,
      // which has nothing to do with this failure.
      if (note.dosPath.empty()) return "no drive of VASK_DRIVES holds it";
      return std::string("drive ") + DriveOf(note.dosPath) + ": is not mapped (VASK_DRIVES)";
    case IoError::kNameTooLong:
      return "name too long: " + std::to_string(note.dosPath.size()) + " characters, at most " +
             std::to_string(kMaxFsName);
    case IoError::kPathNotFound:
      return "a directory on the way does not exist";
    case IoError::kFileNotFound:
    case IoError::kNoMoreFiles:
      return "not found";
    case IoError::kReadFault:
      return "a line too long to read";
    case IoError::kWriteFault:
      return "only part of a line could be written; it was taken back";
    case IoError::kAccessDenied:
      return "refused: read-only, a directory, or the name is taken";
    default:
      return "error " + std::to_string(static_cast<int>(note.error));
  }
}

std::string Reason(const FailureNote& note) {
  return note.hostErrno != 0 ? std::strerror(note.hostErrno) : LayerReason(note);
}

}  // namespace

std::string DescribeLastFailure() {
  const FailureNote& note = LastFailure();
  if (note.error == IoError::kNone) return {};
  std::string text = note.dosPath;
  if (!note.hostPath.empty()) text += text.empty() ? note.hostPath : " (" + note.hostPath + ")";
  return text + ": " + Reason(note);
}

std::string LastFailureLine(std::string_view doing) { return FailureLine(LastFailure(), doing); }

std::string FailureLine(const FailureNote& note, std::string_view doing) {
  if (note.error == IoError::kNone) return {};
  const std::string& path = note.hostPath.empty() ? note.dosPath : note.hostPath;
  return "vask2: " + path + ": " + Reason(note) + " (" + std::string(doing) + ")\n";
}

}  // namespace vask::platform
