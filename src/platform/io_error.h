// The layer's pending I/O error: the codes it takes and the one place that holds it.
#pragma once

#include <string>
#include <string_view>

namespace vask::platform {

// DOS-style outcome codes; searches return them, file operations leave them pending.
enum class IoError : int {
  kNone = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidDrive = 15,
  kNoMoreFiles = 18,
  kReadFault = 100,
  kWriteFault = 101,
  kFileNotOpen = 103,
  kNotOpenForInput = 104,
  kNotOpenForOutput = 105,
  kNameTooLong = 206,
};

// Leaves `error` pending; a later failure replaces it, a success never clears it.
// It also becomes the last failure, told with the call's paths.
void HoldError(IoError error);
// Leaves the failure of the host call just made pending, as told by errno, and
// keeps that errno with the last failure.
void HoldHostError();
// The failure of the host call just made, as told by errno.
IoError HostError();
// Makes `error` the last failure without leaving it pending, as a search that
// finds nothing does.
void NoteFailure(IoError error);

// What the log tells of a failure beyond the run's message.
struct FailureNote {
  IoError error = IoError::kNone;
  int hostErrno = 0;     // 0 when the layer itself refused
  std::string dosPath;   // the path that the failing call was given
  std::string hostPath;  // where on the host it failed; empty when it got nowhere
};

// Each call on a path names it first; a failure of the call is told with it.
void NoteCall(std::string_view dosPath);
// The host entry that the call in progress works on now.
void NoteHostPath(std::string_view dir, std::string_view name);
// The last failure since the layer started; while an error is pending, the
// one that made it pending.
const FailureNote& LastFailure();
// Puts back a last failure that a call of the log's own has replaced.
void RestoreFailure(const FailureNote& note);
// Start forgets every failure of the run before.
void ForgetFailures();
bool ErrorPending();
void ClearPendingError();

}  // namespace vask::platform
