// Opening for writing a name that no lookup has seen: as found, or created exclusively.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/attributes.h"
#include "platform/io_error.h"
#include "platform/posix/dir_handles.h"
#include "platform/posix/dir_owner.h"
#include "platform/posix/entry_change.h"
#include "platform/posix/layer_state.h"
#include "platform/posix/plain_open.h"
#include "platform/text_file.h"

namespace vask::platform {

std::optional<TextFile::Opening> TextFile::OpenUnseen(DirRecord& dir, const std::string& name,
                                                      int& mode, Likely likely) {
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
    FollowDirOwner(dir, fd_, 0666);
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

TextFile::Found TextFile::OpenFound(DirRecord& dir, const std::string& name, int mode) {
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

}  // namespace vask::platform
