// The layer's pending I/O error: the codes it takes and the one place that holds it.
#pragma once

namespace vask::host {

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
void HoldError(IoError error);
// Leaves the failure of the host call just made pending, as told by errno.
void HoldHostError();
// The failure of the host call just made, as told by errno.
IoError HostError();
bool ErrorPending();
void ClearPendingError();

}  // namespace vask::host
