// Reading a host directory's entry names.
#include "platform/posix/dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/dir_handles.h"

namespace vask::platform {
namespace {

// The host's failure just now, where a directory that isn't there holds nothing.
IoError ListingFailure() {
  const IoError error = HostError();
  return error == IoError::kFileNotFound || error == IoError::kPathNotFound ? IoError::kNone
                                                                            : error;
}

}  // namespace

IoError ListDirectory(const std::string& hostDir, std::vector<std::string>& names) {
  names.clear();
  const AtName self(hostDir, {});
  if (self.fd() < 0) {
    errno = self.error();
    return ListingFailure();
  }
  const int fd = WithSpareDescriptor(
      [&] { return openat(self.fd(), self.path(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return ListingFailure();
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    const IoError error = HostError();
    close(fd);
    return error;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const IoError error = errno != 0 ? HostError() : IoError::kNone;
  closedir(dir);
  if (error != IoError::kNone) names.clear();
  return error;
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  return dir.ends_with('/') ? dir + name : dir + "/" + name;
}

}  // namespace vask::platform
