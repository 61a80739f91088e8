// The C library calls of the layer, defined here so that a test can step in before the kernel.
#include "host_calls.h"

#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace vask::testing::host_calls {
namespace {

// Replaces eight C library calls for the whole process, so that a test can refuse them or act just
// before the kernel does. Each wrapper consults its hook in the shared set, if one is armed, and
// then goes on with a raw system call. Hooks stay armed until Disarm, which also restarts the
// count of listings.
Hooks hooks;
int listings = 0;

// -1 with errno set when the hook refuses the call.
bool Refused(int error) {
  if (error == 0) return false;
  errno = error;
  return true;
}

// A stat's answer as the process sees it, taking itself for root or not.
int AsSeen(int result, struct stat* info) {
  if (result == 0 && hooks.asRoot && info->st_uid == geteuid()) info->st_uid = 0;
  return result;
}

}  // namespace

Hooks& Armed() { return hooks; }

void Disarm() {
  hooks = Hooks{};
  listings = 0;
}

int Listings() { return listings; }

std::string PathOf(int fd) {
  char link[64];
  char target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, target, sizeof target);
  // readlink writes no closing NUL, so the length it returns bounds the string. A descriptor that
  // is not open gives an empty path.
  return length < 0 ? std::string() : std::string(target, static_cast<size_t>(length));
}

}  // namespace vask::testing::host_calls

using vask::testing::host_calls::Armed;
using vask::testing::host_calls::AsSeen;
using vask::testing::host_calls::Refused;

// The C library's own, which the definition below stands in front of.
extern "C" unsigned long __getauxval(unsigned long type) noexcept;

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to,
                         unsigned flags) noexcept {
  if (Armed().renameat2 && Refused(Armed().renameat2(from, to, flags))) return -1;
  // The raw system call is needed: calling renameat2 by name would enter this function again.
  return static_cast<int>(syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

extern "C" int unlinkat(int dir, const char* name, int flags) noexcept {
  if (Armed().unlinkat && Refused(Armed().unlinkat(name))) return -1;
  return static_cast<int>(syscall(SYS_unlinkat, dir, name, flags));
}

extern "C" int openat(int dir, const char* name, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, mode_t);
    va_end(args);
  }
  if (Armed().openat && Refused(Armed().openat(name, flags))) return -1;
  const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
  if ((flags & O_DIRECTORY) && !(flags & O_PATH) && !unnamed) {
    ++vask::testing::host_calls::listings;
  }
  return static_cast<int>(syscall(SYS_openat, dir, name, flags, mode));
}

extern "C" int fstatat(int dir, const char* name, struct stat* info, int flags) noexcept {
  if (name[0] != '\0' && Armed().fstatat && Refused(Armed().fstatat(name))) return -1;
  return AsSeen(static_cast<int>(syscall(SYS_newfstatat, dir, name, info, flags)), info);
}

extern "C" int fstat(int fd, struct stat* info) noexcept {
  return AsSeen(static_cast<int>(syscall(SYS_fstat, fd, info)), info);
}

extern "C" unsigned long getauxval(unsigned long type) noexcept {
  if (type == AT_EUID && Armed().asRoot) return 0;
  return __getauxval(type);
}

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
  // Reads made inside the hook can come back here, so it must check the descriptor before it reads
  // another file.
  if (Armed().read && Refused(Armed().read(fd))) return -1;
  return syscall(SYS_read, fd, buffer, size);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
  if (Armed().pread && Refused(Armed().pread(fd, offset))) return -1;
  return syscall(SYS_pread64, fd, buffer, size, offset);
}

extern "C" int close(int fd) {
  // The hook runs while the descriptor is still open, so PathOf works in it. Its error is applied
  // only after the real close, which frees the descriptor either way and could otherwise overwrite
  // errno.
  const int error = Armed().close ? Armed().close(fd) : 0;
  const int result = static_cast<int>(syscall(SYS_close, fd));
  return Refused(error) ? -1 : result;
}

extern "C" ssize_t write(int fd, const void* buffer, size_t size) {
  // A smaller answer makes a short write: 21 of 42 bytes go out and the caller gets 21 back, with
  // no error.
  if (Armed().write) size = Armed().write(fd, size);
  return syscall(SYS_write, fd, buffer, size);
}
