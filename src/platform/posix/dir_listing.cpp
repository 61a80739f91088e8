// Reading a host directory's entry names.
#include "platform/posix/dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/posix/dir_handles.h"

namespace vask::platform {
namespace {

// The host's failure just now, where a directory that isn't there holds nothing.
IoError ListingFailure() {
  const IoError error = HostError();
  return error == IoError::kFileNotFound || error == IoError::kPathNotFound ? IoError::kNone
                                                                            : error;
}

// Straight from the descriptor: the C library's stream would first ask the
// host twice more about a descriptor that the layer opened itself.
IoError ReadNames(int fd, DirNames& names) {
  alignas(dirent64) char buffer[32768];
  for (;;) {
    const ssize_t got = getdents64(fd, buffer, sizeof buffer);
    if (got == 0) return IoError::kNone;
    if (got < 0) {
      if (errno == EINTR) continue;
      return HostError();
    }
    // The records hold more than their names: room made once per read, not
    // grown name by name. A record is 24 bytes at least.
    names.Reserve(static_cast<size_t>(got), static_cast<size_t>(got) / 24);
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      names.Add(name, entry->d_type);
    }
  }
}

}  // namespace

IoError ListDirectory(DirRecord& dir, DirNames& names) {
  names.Clear();
  const AtName self(dir, {});
  if (self.fd() < 0) {
    errno = self.error();
    return ListingFailure();
  }
  const int fd = WithSpareDescriptor(
      [&] { return openat(self.fd(), self.path(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return ListingFailure();
  const IoError error = ReadNames(fd, names);
  close(fd);
  if (error != IoError::kNone) names.Clear();
  return error;
}

}  // namespace vask::platform
