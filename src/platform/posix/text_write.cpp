// Writing to a text file: whole or not at all, an open line ended first.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/io_error.h"
#include "platform/text_file.h"

namespace vask::platform {

void TextFile::Write(std::string_view bytes) {
  if (ErrorPending() || bytes.empty()) return;
  if (fd_ < 0 || use_ == Use::kReading) {
    HoldError(fd_ < 0 ? IoError::kFileNotOpen : IoError::kNotOpenForOutput);
    return;
  }
  // The write moves the file offset that reading goes by.
  use_ = Use::kWriting;
  std::string data(lineCompletion_);
  data += bytes;
  ssize_t written;
  do {
    written = write(fd_, data.data(), data.size());
  } while (written < 0 && errno == EINTR);
  if (written == static_cast<ssize_t>(data.size())) {
    lineCompletion_ = {};
    transferred_ += data.size();
    return;
  }
  if (written < 0) {
    HoldOwnError();
    return;
  }
  HoldOwnError(IoError::kWriteFault);
  // Never half a line: the part that got in is taken off the end again.
  struct stat now;
  if (fstat(fd_, &now) != 0 || ftruncate(fd_, now.st_size - written) != 0) HoldOwnError();
}

}  // namespace vask::platform
