// A DOS path as the host names it, for the lines that tell the operator where.
#include "platform/failure_text.h"
#include "platform/io_error.h"
#include "platform/posix/host_join.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {
namespace {

// Beyond the directories the walk found: the rest as written, below the drive's.
std::string WrittenBelowDrive(std::string_view dosPath) {
  const std::optional<DosPath> path = ParseInLayer(dosPath);
  if (!path) return std::string(dosPath);
  const std::optional<std::string>& root = Layer().drives.Root(path->drive);
  if (!root) return std::string(dosPath);
  std::string host = *root;
  for (const std::string& part : path->dir) host = JoinHost(host, part);
  return path->name.empty() ? host : JoinHost(host, path->name);
}

}  // namespace

std::string HostPathOf(std::string_view dosPath) {
  const FailureNote kept = LastFailure();
  const bool pending = ErrorPending();
  const ParentDir parent = LocateParent(dosPath);
  RestoreFailure(kept);
  if (!pending) ClearPendingError();
  if (parent.error != IoError::kNone || parent.dir == nullptr) return WrittenBelowDrive(dosPath);
  if (parent.name.empty()) return parent.dir->host;
  return JoinHost(parent.dir->host, std::string(parent.name));
}

}  // namespace vask::platform
