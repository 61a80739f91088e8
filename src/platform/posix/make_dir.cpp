// Creating one directory level, stored in lower case.
#include <sys/stat.h>

#include "platform/host.h"
#include "platform/io_error.h"
#include "platform/posix/dir_handles.h"
#include "platform/posix/dir_owner.h"
#include "platform/posix/entry_change.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {

void MakeDir(std::string_view path) {
  BeginCall();
  NoteCall(path);
  // Looked up, not only indexed: the error for a name that exists is the layer's own.
  const FileTarget target = LocateTarget(path);
  if (target.error != IoError::kNone) {
    HoldError(target.error);
    return;
  }
  if (target.existing) {
    HoldError(IoError::kAccessDenied);
    return;
  }
  const bool made = EntryChange::Add(target.Dir(), target.name).Make([&] {
    const AtName at(target.Dir(), target.name);
    return mkdirat(at.fd(), at.path(), 0777) == 0;
  });
  if (!made) {
    HoldHostError();
    return;
  }
  FollowDirOwnerOfDir(target.Dir(), target.name);
}

}  // namespace vask::platform
