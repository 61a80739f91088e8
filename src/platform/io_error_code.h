// The codes of the layer's outcomes, apart from the calls that hold them.
#pragma once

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

}  // namespace vask::platform
