// Host calls of the layer that a test makes fail, or act on, at the moment they are made.
//
// This program defines renameat2, unlinkat, openat, fstatat, fstat, read, pread, write, close
// and getauxval itself; each one runs its hook first and then does what the C library's does.
// A hook answers 0 to let the call go on, or an errno value that the call then fails with.
// Hooks see every call of the process, GoogleTest's own included, so each one
// picks its calls by name or descriptor.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace vask::testing::host_calls {

struct Hooks {
  std::function<int(const char* from, const char* to, unsigned flags)> renameat2;
  std::function<int(const char* name)> unlinkat;
  std::function<int(const char* name, int flags)> openat;
  std::function<int(const char* name)> fstatat;  // a stat by name, not of a descriptor
  std::function<int(int fd)> read;
  std::function<int(int fd, off_t offset)> pread;
  std::function<int(int fd)> close;
  // How many of `size` bytes the host takes in this write.
  std::function<size_t(int fd, size_t size)>
      write;  // its answer comes after the real close, as on NFS
  // The process takes itself for root, as in a user namespace that maps its user to 0: the
  // auxiliary vector's effective uid is 0, and a stat tells the user's files as root's.
  // What root alone may do is still refused, so the tree's group must be the process's.
  bool asRoot = false;
};

Hooks& Armed();
void Disarm();

// Directory listings opened since the last Disarm (an openat of O_DIRECTORY for reading).
int Listings();

// The host path that descriptor `fd` is open on.
std::string PathOf(int fd);

// Disarms on entry and exit, so no hook outlives its test.
struct HookScope {
  HookScope() { Disarm(); }
  ~HookScope() { Disarm(); }
};

}  // namespace vask::testing::host_calls
