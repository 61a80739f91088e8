// How a failed expectation shows an IoError: its name, not its bytes.
#pragma once

#include <ostream>

#include "platform/io_error.h"

namespace vask::platform {

inline void PrintTo(IoError error, std::ostream* out) {
  switch (error) {
    case IoError::kNone:
      *out << "kNone";
      return;
    case IoError::kFileNotFound:
      *out << "kFileNotFound";
      return;
    case IoError::kPathNotFound:
      *out << "kPathNotFound";
      return;
    case IoError::kTooManyOpenFiles:
      *out << "kTooManyOpenFiles";
      return;
    case IoError::kAccessDenied:
      *out << "kAccessDenied";
      return;
    case IoError::kInvalidHandle:
      *out << "kInvalidHandle";
      return;
    case IoError::kInvalidDrive:
      *out << "kInvalidDrive";
      return;
    case IoError::kNoMoreFiles:
      *out << "kNoMoreFiles";
      return;
    case IoError::kReadFault:
      *out << "kReadFault";
      return;
    case IoError::kWriteFault:
      *out << "kWriteFault";
      return;
    case IoError::kFileNotOpen:
      *out << "kFileNotOpen";
      return;
    case IoError::kNotOpenForInput:
      *out << "kNotOpenForInput";
      return;
    case IoError::kNotOpenForOutput:
      *out << "kNotOpenForOutput";
      return;
    case IoError::kNameTooLong:
      *out << "kNameTooLong";
      return;
  }
  *out << "IoError " << static_cast<int>(error);
}

}  // namespace vask::platform
