// Whether a search's "nothing" is an answer: the directory it looked in can be listed.
#include <cerrno>

#include "platform/host.h"
#include "platform/io_error.h"
#include "platform/posix/host_note.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {

IoError HolderListable(std::string_view dosPath) {
  BeginCall();
  NoteCall(dosPath);
  const ParentDir parent = LocateParent(dosPath);
  if (parent.error != IoError::kNone) return parent.error;
  // The index of the directory is what a search of a name reads: one current
  // already costs nothing, and it is what any other spelling is found in.
  errno = 0;
  if (Layer().index.Spellings(*parent.dir, std::string(parent.name)) != nullptr) {
    return IoError::kNone;
  }
  const IoError error = errno != 0 ? HostError() : IoError::kAccessDenied;
  NoteHostEntry(*parent.dir, "");
  NoteFailure(error);
  return error;
}

}  // namespace vask::platform
