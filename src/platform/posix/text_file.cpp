// Text files over host file descriptors, with DOS line rules and errors left pending.
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/attributes.h"
#include "platform/host.h"
#include "platform/io_error.h"
#include "platform/posix/dir_handles.h"
#include "platform/posix/dir_listing.h"
#include "platform/posix/entry_change.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {
namespace {

constexpr size_t kReadChunk = 4096;
constexpr char kCtrlZ = 0x1A;

void CloseSilently(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Only a plain file is a text file: a FIFO or a device under its name (put
// there by anyone, or swapped in since the look) is refused, and never
// blocks the open. Non-blocking changes nothing for a plain file.
int OpenPlain(const AtName& at, int flags, mode_t mode = 0) {
  const int fd = WithSpareDescriptor(
      [&] { return openat(at.fd(), at.path(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode); });
  if (fd < 0) return fd;
  // An exclusive create made the entry itself: a new plain file, never a link's.
  if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) return fd;
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
  close(fd);
  errno = EACCES;
  return -1;
}

// Where the first CR or LF, or with `ctrlZ` also Ctrl-Z, lies from `from` on;
// npos when none. A loop: find_first_of looks each byte up in its set by a call.
size_t FindStop(const std::string& text, size_t from, bool ctrlZ) {
  for (size_t at = from; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\r' || c == '\n' || (ctrlZ && c == kCtrlZ)) return at;
  }
  return std::string::npos;
}

enum class Tail { kEndsLine, kLacksLineEnd, kHostFailed };

struct TextEnd {
  Tail tail = Tail::kEndsLine;
  uint64_t size = 0;  // of the text left
};

// Cuts the run of Ctrl-Z bytes that reaches the file's end, however long, and
// tells how the text left ends: CR LF goes before the first write to one that
// lacks a line end.
TextEnd CutEndMark(int fd, int64_t knownSize) {
  struct stat info;
  if (knownSize >= 0) {
    info.st_size = knownSize;
  } else if (fstat(fd, &info) != 0) {
    return {Tail::kHostFailed};
  }
  off_t end = info.st_size;
  char bytes[kReadChunk];  // on the stack: every append reads its file's tail
  while (end > 0) {
    const off_t start = end > static_cast<off_t>(kReadChunk) ? end - kReadChunk : 0;
    const ssize_t got = pread(fd, bytes, static_cast<size_t>(end - start), start);
    if (got < 0) return {Tail::kHostFailed};
    const std::string_view chunk(bytes, static_cast<size_t>(got));
    const size_t last = chunk.find_last_not_of(kCtrlZ);
    if (last == std::string::npos) {
      end = start;
      continue;
    }
    const off_t textEnd = start + static_cast<off_t>(last) + 1;
    if (textEnd < info.st_size && ftruncate(fd, textEnd) != 0) return {Tail::kHostFailed};
    const bool ended = chunk[last] == '\r' || chunk[last] == '\n';
    return {ended ? Tail::kEndsLine : Tail::kLacksLineEnd, static_cast<uint64_t>(textEnd)};
  }
  if (info.st_size > 0 && ftruncate(fd, 0) != 0) return {Tail::kHostFailed};
  return {Tail::kEndsLine, 0};
}

}  // namespace

TextFile::~TextFile() { CloseSilently(fd_); }

void TextFile::Opened(const std::string& dir, const std::string& name) {
  // In place: the run's work file is opened again and again.
  JoinHostInto(hostPath_, dir, name);
}

void TextFile::HoldOwnError(IoError layerError) const {
  const int cause = errno;
  NoteCall(name_);
  NoteHostPath(hostPath_, "");
  if (layerError != IoError::kNone) {
    HoldError(layerError);
    return;
  }
  errno = cause;
  HoldHostError();
}

void TextFile::Assign(std::string_view name) { name_ = name; }

void TextFile::Reset() { OpenForReading(O_NOFOLLOW); }

void TextFile::ResetThroughLink() { OpenForReading(0); }

void TextFile::OpenForReading(int follow) {
  BeginCall();
  NoteCall(name_);
  CloseSilently(fd_);
  const FileTarget target = LocateExisting(name_);
  if (target.error != IoError::kNone) {
    HoldError(target.error);
    return;
  }
  if (!S_ISREG(target.existing->st_mode)) {
    HoldError(IoError::kAccessDenied);
    return;
  }
  const AtName at(target.Dir(), target.name);
  fd_ = OpenPlain(at, O_RDONLY | follow);
  if (fd_ < 0) HoldHostError();
  Opened(target.Dir(), target.name);
  use_ = Use::kReading;
  StartReading(Layer().moment.SizeSeen(target.Dir(), target.name).value_or(UINT64_MAX));
}

void TextFile::StartReading(uint64_t end) {
  atEnd_ = false;
  buffer_.clear();
  pos_ = 0;
  heldCtrlZ_ = 0;
  readEnd_ = end;
  transferred_ = 0;
}

void TextFile::Rewrite() { OpenForWriting(O_CREAT | O_TRUNC); }

void TextFile::OpenKeep() { OpenForWriting(O_CREAT); }

void TextFile::Append() { TakeTail(OpenForWriting(0)); }

void TextFile::AppendOrCreate() { TakeTail(OpenForWriting(O_CREAT, Likely::kEither)); }

void TextFile::TakeTail(Opening opening) {
  if (opening == Opening::kFailed) return;
  use_ = Use::kAppending;
  // A file just created exclusively is empty: no end mark, no open line.
  if (opening == Opening::kCreated) return;
  const TextEnd end = CutEndMark(fd_, openedSize_);
  if (end.tail == Tail::kHostFailed) HoldOwnError();
  needsLineBreak_ = end.tail == Tail::kLacksLineEnd;
  StartReading(end.size);
}

TextFile::Opening TextFile::OpenForWriting(int mode, Likely likely) {
  BeginCall();
  NoteCall(name_);
  CloseSilently(fd_);
  use_ = Use::kWriting;
  needsLineBreak_ = false;
  openedSize_ = -1;
  StartReading(0);
  // A file that is to be cut is looked up first: one that was there is cut,
  // one that another process made meanwhile never is.
  const TargetUse use = (mode & O_TRUNC) ? TargetUse::Open : TargetUse::Create;
  FileTarget target = (mode & O_CREAT) ? LocateTarget(name_, use) : LocateExisting(name_);
  if (target.unseen || ((mode & O_CREAT) && target.error == IoError::kNone && !target.existing)) {
    if (const auto opening = OpenUnseen(target.Dir(), target.name, mode, likely)) return *opening;
    target = LocateTarget(name_);
  }
  if (const IoError refusal = target.ChangeRefused(); refusal != IoError::kNone) {
    HoldError(refusal);
    return Opening::kFailed;
  }
  const auto open = [&] {
    const AtName at(target.Dir(), target.name);
    // O_NOFOLLOW: a link in the outbound must not lead a write elsewhere.
    fd_ = OpenPlain(at, O_RDWR | O_APPEND | O_NOFOLLOW | mode, 0666);
    return fd_ >= 0;
  };
  const bool opened =
      target.existing ? open() : EntryChange::Add(target.Dir(), target.name).Make(open);
  if (!opened) {
    HoldHostError();
    return Opening::kFailed;
  }
  Layer().moment.Writing(target.Dir(), target.name);
  Opened(target.Dir(), target.name);
  return Opening::kFound;
}

std::optional<TextFile::Opening> TextFile::OpenUnseen(const std::string& dir,
                                                      const std::string& name, int& mode,
                                                      Likely likely) {
  // A file likely there is opened first, unless this moment found it missing.
  if (likely == Likely::kEither && !Layer().moment.SawNoneOf(dir, name)) {
    const Found found = OpenFound(dir, name, mode);
    if (found == Found::kOpened) return Opening::kFound;
    if (found == Found::kOther) return std::nullopt;
  }
  const bool created = EntryChange::Add(dir, name).Make([&] {
    const AtName at(dir, name);
    fd_ = OpenPlain(at, O_RDWR | O_APPEND | O_EXCL | mode, 0666);
    return fd_ >= 0;
  });
  if (created) {
    Layer().moment.Made(dir, name);
    Opened(dir, name);
    return Opening::kCreated;
  }
  if (errno != EEXIST) {
    HoldHostError();
    return Opening::kFailed;
  }
  // Another process's file now: it is never cut.
  mode &= ~O_TRUNC;
  if (OpenFound(dir, name, mode) == Found::kOpened) return Opening::kFound;
  return std::nullopt;
}

TextFile::Found TextFile::OpenFound(const std::string& dir, const std::string& name, int mode) {
  const AtName at(dir, name);
  const int fd = WithSpareDescriptor([&] {
    return openat(at.fd(), at.path(),
                  O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY |
                      (mode & ~(O_CREAT | O_TRUNC)));
  });
  if (fd < 0) return errno == ENOENT ? Found::kMissing : Found::kOther;
  struct stat info;
  // What was opened is looked at: a plain file that may be written.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || IsReadOnlyMode(info.st_mode)) {
    // Anything else goes the way of a name looked up, with its own refusal.
    close(fd);
    return Found::kOther;
  }
  fd_ = fd;
  openedSize_ = info.st_size;
  Layer().moment.Saw(dir, name, info);
  Layer().moment.Writing(dir, name);
  Opened(dir, name);
  return Found::kOpened;
}

void TextFile::Close() {
  if (fd_ < 0) {
    HoldError(IoError::kFileNotOpen);
    return;
  }
  const int result = close(fd_);
  fd_ = -1;
  if (result != 0) HoldOwnError();
}

void TextFile::Erase() {
  BeginCall();
  NoteCall(name_);
  if (fd_ >= 0) {
    HoldError(IoError::kAccessDenied);
    return;
  }
  const FileTarget target = LocateExisting(name_);
  if (const IoError refusal = target.ChangeRefused(); refusal != IoError::kNone) {
    HoldError(refusal);
    return;
  }
  const bool removed = EntryChange::Remove(target.Dir(), target.name).Make([&] {
    const AtName at(target.Dir(), target.name);
    return unlinkat(at.fd(), at.path(), 0) == 0;
  });
  if (!removed) HoldHostError();
}

bool TextFile::FillBuffer() {
  if (atEnd_) return false;
  const uint64_t left = transferred_ < readEnd_ ? readEnd_ - transferred_ : 0;
  buffer_.resize(static_cast<size_t>(std::min<uint64_t>(kReadChunk, left)));
  ssize_t got = 0;
  if (!buffer_.empty()) {
    do {
      got = read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) HoldOwnError();
  }
  buffer_.resize(got > 0 ? static_cast<size_t>(got) : 0);
  transferred_ += buffer_.size();
  pos_ = 0;
  atEnd_ = got <= 0;
  return !atEnd_;
}

// At a Ctrl-Z: reads past its run. True when the run reaches the end;
// otherwise the run is held as data for the line it belongs to.
bool TextFile::EndMarkFollows() {
  for (;;) {
    const size_t other = buffer_.find_first_not_of(kCtrlZ, pos_);
    heldCtrlZ_ += (other == std::string::npos ? buffer_.size() : other) - pos_;
    if (other != std::string::npos) {
      pos_ = other;
      return false;
    }
    pos_ = buffer_.size();
    if (!FillBuffer()) {
      heldCtrlZ_ = 0;
      return true;
    }
  }
}

bool TextFile::Eof() {
  if (ErrorPending()) return true;
  if (fd_ < 0 || use_ == Use::kWriting) {
    HoldError(fd_ < 0 ? IoError::kFileNotOpen : IoError::kNotOpenForInput);
    return true;
  }
  if (heldCtrlZ_ > 0) return false;
  if (pos_ == buffer_.size() && !FillBuffer()) return true;
  return buffer_[pos_] == kCtrlZ && EndMarkFollows();
}

bool TextFile::NextLineBuffered() const {
  if (atEnd_ || transferred_ >= readEnd_) return true;
  // A Ctrl-Z before the line end is followed by it, so it needs no read either.
  const size_t stop = FindStop(buffer_, pos_, false);
  return stop != std::string::npos && (buffer_[stop] == '\n' || stop + 1 < buffer_.size());
}

std::string TextFile::ReadLine() {
  std::string line;
  if (Eof()) return line;
  for (;;) {
    if (heldCtrlZ_ > 0) {
      line.append(static_cast<size_t>(std::min<uint64_t>(heldCtrlZ_, kMaxLine)), kCtrlZ);
      heldCtrlZ_ = 0;
    }
    if (pos_ < buffer_.size() || FillBuffer()) {
      const size_t stop = FindStop(buffer_, pos_, true);
      const size_t end = stop == std::string::npos ? buffer_.size() : stop;
      line.append(buffer_, pos_, end - pos_);
      pos_ = end;
    }
    if (line.size() >= kMaxLine) {
      // Memory stays bounded whatever the file holds.
      HoldOwnError(IoError::kReadFault);
      return {};
    }
    if (pos_ == buffer_.size()) {
      if (atEnd_) break;
      continue;
    }
    if (buffer_[pos_] == kCtrlZ) {
      if (EndMarkFollows()) break;
      continue;
    }
    const char c = buffer_[pos_++];
    if (c == '\r' && (pos_ < buffer_.size() || FillBuffer()) && buffer_[pos_] == '\n') ++pos_;
    break;
  }
  return line;
}

void TextFile::Write(std::string_view bytes) {
  if (ErrorPending() || bytes.empty()) return;
  if (fd_ < 0 || use_ == Use::kReading) {
    HoldError(fd_ < 0 ? IoError::kFileNotOpen : IoError::kNotOpenForOutput);
    return;
  }
  // The write moves the file offset that reading goes by.
  use_ = Use::kWriting;
  std::string data = needsLineBreak_ ? "\r\n" : "";
  data += bytes;
  ssize_t written;
  do {
    written = write(fd_, data.data(), data.size());
  } while (written < 0 && errno == EINTR);
  if (written == static_cast<ssize_t>(data.size())) {
    needsLineBreak_ = false;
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

std::optional<uint64_t> TextFile::Size() const {
  struct stat info;
  if (fd_ < 0 || fstat(fd_, &info) != 0) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

}  // namespace vask::platform
