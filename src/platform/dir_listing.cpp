// Reading a host directory's entry names.
#include "platform/dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/dir_handles.h"

namespace vask::host {

// Reads the entry names of a host directory, in the order the system gives them, and joins
// directory and name into one path.
std::vector<std::string> ListDirectory(const std::string& hostDir) {
  std::vector<std::string> names;
  const AtName self(hostDir, {});
  const int fd = openat(self.fd(), self.path(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    // fdopendir owns the descriptor only when it succeeds; after that closedir closes it.
    close(fd);
    return names;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  return dir.ends_with('/') ? dir + name : dir + "/" + name;
}

}  // namespace vask::host
