// Opening a text file for reading: the existing plain file, never through a link.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>

#include "platform/io_error.h"
#include "platform/posix/dir_handles.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"
#include "platform/posix/plain_open.h"
#include "platform/text_file.h"

namespace vask::platform {

void TextFile::Reset() { OpenForReading(O_NOFOLLOW); }

void TextFile::OpenForReading(int follow) {
  BeginCall();
  NoteCall(name_);
  CloseSilently(fd_);
  // An open that fails is at its end, whatever the handle read before.
  StartReading(0);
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

}  // namespace vask::platform
