// Plain files opened by the *at calls, and closed without a word.
#include "platform/posix/plain_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vask::platform {

int OpenPlain(const AtName& at, int flags, mode_t mode) {
  const int fd = WithSpareDescriptor(
      [&] { return openat(at.fd(), at.path(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode); });
  if (fd < 0) return fd;
  // An exclusive create made the entry itself: a new plain file, never a link's.
  if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) return fd;
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
  close(fd);
  errno = EACCES;
  return -1;
}

void CloseSilently(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace vask::platform
