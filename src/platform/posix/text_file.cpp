// A text-file handle: its name, its failures, closing, deleting and its size.
#include "platform/text_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/io_error.h"
#include "platform/posix/dir_handles.h"
#include "platform/posix/entry_change.h"
#include "platform/posix/host_note.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"
#include "platform/posix/plain_open.h"

namespace vask::platform {

TextFile::~TextFile() { CloseSilently(fd_); }

void TextFile::Opened(const DirRecord& dir, const std::string& name) {
  dir_ = &dir;
  run_ = Layer().run;
  stored_ = name;  // in place: the run's work file is opened again and again
}

void TextFile::HoldOwnError(IoError layerError) const {
  const int cause = errno;
  NoteCall(name_);
  if (dir_ != nullptr && run_ == Layer().run) {
    NoteHostEntry(*dir_, stored_);
  } else {
    NoteHostPath("", "");
  }
  if (layerError != IoError::kNone) {
    HoldError(layerError);
    return;
  }
  errno = cause;
  HoldHostError();
}

void TextFile::Assign(std::string_view name) { name_ = name; }

void TextFile::StartReading(uint64_t end) {
  lines_.Restart();
  readEnd_ = end;
  transferred_ = 0;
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

std::optional<uint64_t> TextFile::Size() const {
  struct stat info;
  if (fd_ < 0 || fstat(fd_, &info) != 0) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

}  // namespace vask::platform
