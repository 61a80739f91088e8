// Host paths joined from a directory and a name.
#include "platform/posix/host_join.h"

namespace vask::platform {

std::string JoinHost(const std::string& dir, const std::string& name) {
  std::string path;
  JoinHostInto(path, dir, name);
  return path;
}

void JoinHostInto(std::string& path, std::string_view dir, std::string_view name) {
  // Sized once and copied into: every call of the layer joins a path or two.
  const size_t slash = dir.ends_with('/') ? 0 : 1;
  path.resize(dir.size() + slash + name.size());
  char* out = path.data();
  dir.copy(out, dir.size());
  if (slash != 0) out[dir.size()] = '/';
  name.copy(out + dir.size() + slash, name.size());
}

}  // namespace vask::platform
