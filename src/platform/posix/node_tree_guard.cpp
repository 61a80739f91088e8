// The node tree taken from the configured outbound, once per run.
#include "platform/dos/case_fold.h"
#include "platform/host.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {

void GuardNodeTree(std::string_view outboundDir) {
  BeginCall();
  NodeTree& tree = Layer().nodeTree;
  tree = NodeTree{};
  std::optional<DosPath> path = ParseInLayer(outboundDir);
  if (!path) return;
  if (path->name.empty()) {
    // "C:\fido\out\" names the outbound as its last directory.
    if (path->dir.empty()) return;
    path->name = path->dir.back();
    path->dir.pop_back();
  }
  const HostDir parent = LocateDir(path->drive, path->dir);
  if (parent.error != IoError::kNone) return;
  tree.parentHost = parent.dir->host;
  tree.outbound = FoldCase(path->name);
  tree.zonePrefix = tree.outbound.substr(0, tree.outbound.find('.')) + ".";
  tree.set = true;
}

}  // namespace vask::platform
