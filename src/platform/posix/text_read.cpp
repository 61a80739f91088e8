// Reading a text file's lines: the host's bytes, up to where reading stops, by the DOS line rules.
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/io_error.h"
#include "platform/text_file.h"

namespace vask::platform {
namespace {

constexpr size_t kReadChunk = 4096;

}  // namespace

void TextFile::ReadChunk(std::string& chunk) {
  const uint64_t left = transferred_ < readEnd_ ? readEnd_ - transferred_ : 0;
  chunk.resize(static_cast<size_t>(std::min<uint64_t>(kReadChunk, left)));
  ssize_t got = 0;
  if (!chunk.empty()) {
    do {
      got = read(fd_, chunk.data(), chunk.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) HoldOwnError();
  }
  chunk.resize(got > 0 ? static_cast<size_t>(got) : 0);
  transferred_ += chunk.size();
}

bool TextFile::Eof() {
  if (ErrorPending()) return true;
  if (fd_ < 0 || use_ == Use::kWriting) {
    HoldError(fd_ < 0 ? IoError::kFileNotOpen : IoError::kNotOpenForInput);
    return true;
  }
  HostBytes source(*this);
  return lines_.AtEnd(source);
}

bool TextFile::NextLineBuffered() const {
  return transferred_ >= readEnd_ || lines_.NextLineBuffered();
}

void TextFile::ReadAt(uint64_t offset, size_t count, std::string& bytes) {
  bytes.clear();
  if (ErrorPending()) return;
  if (fd_ < 0) {
    HoldError(IoError::kFileNotOpen);
    return;
  }
  bytes.resize(count);
  size_t got = 0;
  while (got < count) {
    const ssize_t read =
        pread(fd_, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) HoldOwnError();
    if (read <= 0) break;
    got += static_cast<size_t>(read);
  }
  bytes.resize(got);
}

std::string TextFile::ReadLine() {
  if (Eof()) return {};
  HostBytes source(*this);
  std::optional<std::string> line = lines_.ReadLine(source, kMaxLine);
  if (!line) {
    HoldOwnError(IoError::kReadFault);
    return {};
  }
  return std::move(*line);
}

}  // namespace vask::platform
