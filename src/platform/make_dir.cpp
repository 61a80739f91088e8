// Creating one directory level, stored in lower case.
#include <sys/stat.h>

#include "platform/host.h"
#include "platform/host_paths.h"
#include "platform/layer_state.h"

namespace vask::host {

// Resolves the path to a host directory and name, creates that single level and enters it in the
// name index; any failure is held as an error.
void MakeDir(std::string_view path) {
  const FileTarget target = LocateTarget(path);
  if (target.error != IoError::kNone) {
    HoldError(target.error);
    return;
  }
  if (target.existing) {
    HoldError(IoError::kAccessDenied);
    return;
  }
  DirIndex& index = Layer().index;
  // Has to precede mkdir, which changes the directory's stamp: checked afterwards, a good index
  // could look stale.
  index.BeforeChange(target.dir);
  if (mkdir(target.Path().c_str(), 0777) != 0) {
    HoldHostError();
    return;
  }
  index.Added(target.dir, target.name);
}

}  // namespace vask::host
