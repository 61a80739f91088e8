// Text files over host file descriptors, with DOS line rules and errors left pending.
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dir_handles.h"
#include "platform/host_paths.h"
#include "platform/io_error.h"
#include "platform/layer_state.h"

namespace vask::host {
namespace {

constexpr size_t kReadChunk = 4096;
constexpr size_t kMaxLine = 255;
constexpr char kCtrlZ = 0x1A;
constexpr off_t kCtrlZWindow = 128;

// Setting fd to -1 makes a second call do nothing. The result of close is dropped, so a failure
// here leaves no error pending.
void CloseSilently(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// The size of `bytes` on entry is the count asked for; on success it shrinks to what was read,
// which may be less. pread leaves the file offset alone.
bool ReadAt(int fd, std::string& bytes, off_t offset) {
  const ssize_t got = pread(fd, bytes.data(), bytes.size(), offset);
  if (got < 0) return false;
  bytes.resize(static_cast<size_t>(got));
  return true;
}

enum class Tail { kEndsLine, kLacksLineEnd, kHostFailed };

// Cuts the file at the first Ctrl-Z of its last 128 bytes, and tells how the
// text left ends: CR LF goes before the first write to one that lacks a line end.
Tail CutAtCtrlZ(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return Tail::kHostFailed;
  if (info.st_size == 0) return Tail::kEndsLine;
  // A file of 1000 bytes gives start 872 and a tail of 128 bytes; one of 50 bytes gives start 0
  // and is read whole.
  const off_t tailStart = info.st_size > kCtrlZWindow ? info.st_size - kCtrlZWindow : 0;
  std::string tail(static_cast<size_t>(info.st_size - tailStart), '\0');
  if (!ReadAt(fd, tail, tailStart)) return Tail::kHostFailed;
  const size_t ctrlZ = tail.find(kCtrlZ);
  if (ctrlZ != std::string::npos) {
    // With the window starting at 872, a Ctrl-Z at index 100 cuts the file to 972 bytes. Whatever
    // follows that first Ctrl-Z goes too, ordinary bytes included.
    if (ftruncate(fd, tailStart + static_cast<off_t>(ctrlZ)) != 0) return Tail::kHostFailed;
    tail.resize(ctrlZ);
  }
  // A Ctrl-Z at the window's start leaves the last byte outside the tail.
  if (tail.empty() && tailStart > 0) {
    // One byte of room makes ReadAt fetch just the byte before the window, which is the last one
    // left after the cut.
    tail.assign(1, '\0');
    if (!ReadAt(fd, tail, tailStart - 1)) return Tail::kHostFailed;
  }
  const bool lineEnds = tail.empty() || tail.back() == '\r' || tail.back() == '\n';
  return lineEnds ? Tail::kEndsLine : Tail::kLacksLineEnd;
}

}  // namespace

TextFile::~TextFile() { CloseSilently(fd_); }

void TextFile::Assign(std::string_view name) { name_ = name; }

void TextFile::Reset() { OpenForReading(O_NOFOLLOW); }

void TextFile::ResetThroughLink() { OpenForReading(0); }

// The old descriptor is closed before the lookup, so a refused open leaves the handle closed
// rather than on its former file.
void TextFile::OpenForReading(int follow) {
  BeginCall();
  CloseSilently(fd_);
  const FileTarget target = LocateExisting(name_);
  if (target.error != IoError::kNone) {
    HoldError(target.error);
    return;
  }
  // The host would open a directory with O_RDONLY, so it is refused before the open.
  if (S_ISDIR(target.existing->st_mode)) {
    HoldError(IoError::kAccessDenied);
    return;
  }
  const AtName at(target.dir, target.name);
  fd_ = WithSpareDescriptor(
      [&] { return openat(at.fd(), at.path(), O_RDONLY | O_CLOEXEC | follow); });
  if (fd_ < 0) HoldHostError();
  reading_ = true;
  // Bytes buffered from the file opened before must not be delivered as this one's.
  atEnd_ = false;
  buffer_.clear();
  pos_ = 0;
}

void TextFile::Rewrite() { OpenForWriting(O_CREAT | O_TRUNC); }

void TextFile::OpenKeep() { OpenForWriting(O_CREAT); }

void TextFile::Append() {
  OpenForWriting(0);
  TakeTail();
}

void TextFile::AppendOrCreate() {
  OpenForWriting(O_CREAT);
  TakeTail();
}

// Without a descriptor the open has failed and already left its error pending. Otherwise the
// descriptor must be readable as well, hence O_RDWR in OpenForWriting.
void TextFile::TakeTail() {
  if (fd_ < 0) return;
  const Tail tail = CutAtCtrlZ(fd_);
  if (tail == Tail::kHostFailed) HoldHostError();
  needsLineBreak_ = tail == Tail::kLacksLineEnd;
}

// An unseen name is first created exclusively; if it turns out to exist, it is looked up again and
// takes the checked path below. Failure leaves fd_ at -1, which TakeTail relies on.
void TextFile::OpenForWriting(int mode) {
  BeginCall();
  CloseSilently(fd_);
  reading_ = false;
  needsLineBreak_ = false;
  DirIndex& index = Layer().index;
  FileTarget target =
      (mode & O_CREAT) ? LocateTarget(name_, TargetUse::Create) : LocateExisting(name_);
  if (target.unseen) {
    // Exclusive, so a file that another process made meanwhile is never cut
    // or written unchecked: it is looked at as usual then.
    const AtName at(target.dir, target.name);
    fd_ = WithSpareDescriptor([&] {
      return openat(at.fd(), at.path(), O_RDWR | O_APPEND | O_CLOEXEC | O_EXCL | mode, 0666);
    });
    if (fd_ >= 0) {
      index.Added(target.dir, target.name);
      return;
    }
    if (errno != EEXIST) {
      HoldHostError();
      return;
    }
    // Another process's file now: it is never cut.
    mode &= ~O_TRUNC;
    target = LocateTarget(name_);
  }
  if (const IoError refusal = target.ChangeRefused(); refusal != IoError::kNone) {
    HoldError(refusal);
    return;
  }
  // Opening an existing entry changes no names, so the index is told only of a new one: before the
  // host call, and again once it succeeded.
  if (!target.existing) index.BeforeChange(target.dir);
  const AtName at(target.dir, target.name);
  // O_NOFOLLOW: a link in the outbound must not lead a write elsewhere.
  fd_ = WithSpareDescriptor([&] {
    return openat(at.fd(), at.path(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW | mode, 0666);
  });
  if (fd_ < 0) {
    HoldHostError();
    return;
  }
  if (!target.existing) index.Added(target.dir, target.name);
}

void TextFile::Close() {
  if (fd_ < 0) {
    HoldError(IoError::kFileNotOpen);
    return;
  }
  const int result = close(fd_);
  // Cleared even when close failed, so that the number, which the host may reuse, is not closed
  // twice.
  fd_ = -1;
  if (result != 0) HoldHostError();
}

void TextFile::Erase() {
  BeginCall();
  if (fd_ >= 0) {
    HoldError(IoError::kAccessDenied);
    return;
  }
  const FileTarget target = LocateExisting(name_);
  if (const IoError refusal = target.ChangeRefused(); refusal != IoError::kNone) {
    HoldError(refusal);
    return;
  }
  DirIndex& index = Layer().index;
  index.BeforeChange(target.dir);
  const AtName at(target.dir, target.name);
  if (unlinkat(at.fd(), at.path(), 0) != 0) {
    HoldHostError();
    return;
  }
  // Reached only after the unlink succeeded, so a refused deletion is not recorded as a removal.
  index.Removed(target.dir, target.name);
}

// Replaces the whole buffer, so callers must have used up the old bytes first. The end and a
// failed read both set atEnd_, after which no more reads are tried until the next open.
bool TextFile::FillBuffer() {
  if (atEnd_) return false;
  buffer_.resize(kReadChunk);
  ssize_t got;
  do {
    got = read(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) HoldHostError();
  buffer_.resize(got > 0 ? static_cast<size_t>(got) : 0);
  pos_ = 0;
  atEnd_ = got <= 0;
  return !atEnd_;
}

bool TextFile::Eof() {
  if (ErrorPending()) return true;
  if (fd_ < 0 || !reading_) {
    HoldError(fd_ < 0 ? IoError::kFileNotOpen : IoError::kNotOpenForInput);
    return true;
  }
  if (pos_ == buffer_.size() && !FillBuffer()) return true;
  // The Ctrl-Z is not consumed, so asking again gives the same answer.
  return buffer_[pos_] == kCtrlZ;
}

std::string TextFile::ReadLine() {
  std::string line;
  if (Eof()) return line;
  while (pos_ < buffer_.size() || FillBuffer()) {
    const char c = buffer_[pos_];
    if (c == kCtrlZ) break;
    ++pos_;
    if (c == '\r') {
      // The LF may open the next chunk when the CR was the last byte of this one; pos_ is already
      // past the CR, so refilling loses nothing.
      if ((pos_ < buffer_.size() || FillBuffer()) && buffer_[pos_] == '\n') ++pos_;
      break;
    }
    // Of a line of 300 characters the first 255 are kept; the other 45 are read and dropped, so
    // the next call starts at the next line.
    if (line.size() < kMaxLine) line += c;
  }
  return line;
}

void TextFile::Write(std::string_view bytes) {
  if (ErrorPending() || bytes.empty()) return;
  if (fd_ < 0 || reading_) {
    HoldError(fd_ < 0 ? IoError::kFileNotOpen : IoError::kNotOpenForOutput);
    return;
  }
  // The CR LF and the bytes go out in one write, so a partial one can be taken back as a whole.
  std::string data = needsLineBreak_ ? "\r\n" : "";
  data += bytes;
  ssize_t written;
  do {
    written = write(fd_, data.data(), data.size());
  } while (written < 0 && errno == EINTR);
  if (written == static_cast<ssize_t>(data.size())) {
    // Cleared only after a complete write: after a failed one the line break is still due.
    needsLineBreak_ = false;
    return;
  }
  if (written < 0) {
    HoldHostError();
    return;
  }
  HoldError(IoError::kWriteFault);
  // Never half a line: the part that got in is taken off the end again.
  struct stat now;
  // If 40 of 100 bytes got into a file of 1000, its size is 1040 and the cut restores 1000.
  if (fstat(fd_, &now) != 0 || ftruncate(fd_, now.st_size - written) != 0) HoldHostError();
}

}  // namespace vask::host
