// Descriptors of walked host directories, so calls name entries relative to them.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/posix/dir_handles_state.h"
#include "platform/posix/dir_record.h"
#include "platform/posix/host_note.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {

// A cached O_PATH descriptor of `dir`, or -1 (errno set) when it can't be
// opened. A drive's own directory is opened by its host path; every other one
// by its name in its parent's descriptor, never through a link. A link in its
// place is followed beneath its drive's host directory (one that leads out of
// the drive counts as missing), except in the node tree (see GuardNodeTree),
// where it is no directory at all. It stays open while it is among the 64
// directories used last, until CloseDirHandles. The descriptor pins the
// directory it was opened on: a directory swapped for a link after it was
// opened is never reached through the link.
int DirHandle(DirRecord& dir);
// DirHandle for a directory whose descriptor is not open.
int OpenDirHandle(DirRecord& dir);
// The same for a host path below a drive, whose record is made when needed.
int DirHandle(const std::string& hostDir);

// The host path that `name` in `dir` leads to, every link on the way (its
// own too) followed beneath the drive as the layer follows them, written below
// the drive's directory as the map names it; nullopt when it leads nowhere or
// out of the drive.
std::optional<std::string> ResolvedBeneath(DirRecord& dir, const std::string& name);

// Closes every cached descriptor; Start and ReleaseDirHandles use it.
void CloseDirHandles();

// Closes the cached descriptors that no name pins and that were not asked for
// last; false when none was closed.
bool ReleaseIdleDirHandles();

// Runs `open` (a call that yields a descriptor or -1 with errno) once more after
// the idle cached descriptors were given back, when the process had none left.
template <typename Open>
int WithSpareDescriptor(Open open) {
  int fd = open();
  if (fd < 0 && (errno == EMFILE || errno == ENFILE) && ReleaseIdleDirHandles()) fd = open();
  return fd;
}

// A name in a host directory as the *at calls take it: relative to the
// directory's descriptor, so the kernel walks one component. An empty name
// stands for the directory. When the directory can't be opened, fd() is -1, so
// every call on it fails, and error() tells why. `name` must outlive it.
class AtName {
 public:
  AtName(DirRecord& dir, const std::string& name);
  ~AtName();
  AtName(const AtName&) = delete;
  AtName& operator=(const AtName&) = delete;
  int fd() const { return fd_; }
  const char* path() const { return path_; }
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
  const char* path_;
  DirRecord* pinned_ = nullptr;  // its descriptor stays while this lives
  uint64_t generation_ = 0;
};

// Inline, as AtName below: nearly every call of the layer names an entry or two.
inline int DirHandle(DirRecord& dir) {
  if (dir.handle.fd < 0) return OpenDirHandle(dir);
  DirHandles& cache = Layer().handles;
  cache.last = &dir;
  dir.handle.used = ++cache.clock;
  return dir.handle.fd;
}

inline AtName::AtName(DirRecord& dir, const std::string& name) : fd_(DirHandle(dir)) {
  if (fd_ < 0) {
    error_ = errno;
  } else {
    pinned_ = &dir;
    generation_ = Layer().handles.generation;
    ++dir.handle.pins;
  }
  NoteHostEntry(dir, name);
  path_ = name.empty() ? "." : name.c_str();
}

inline AtName::~AtName() {
  if (pinned_ != nullptr && generation_ == Layer().handles.generation) --pinned_->handle.pins;
}

// The entry as it is, or, for a symbolic link, what it leads to beneath its
// drive's host directory (and `viaLink`, if given, says it was one). False
// (errno set) when there is none.
bool StatBeneath(const AtName& at, const DirRecord& dir, const std::string& name, struct stat& info,
                 bool* viaLink = nullptr);

}  // namespace vask::platform
