// Descriptors of walked host directories, so calls name entries relative to them.
#pragma once

#include <string>

namespace vask::host {

// A cached O_PATH descriptor of `hostDir`, or -1 when it can't be opened. It
// stays open while it is among the 64 directories used last, until
// CloseDirHandles. The descriptor pins the directory it was opened on: like
// the walk cache, it takes the run's directories to stay where they are.
int DirHandle(const std::string& hostDir);

// Closes every cached descriptor; Start and ReleaseDirHandles use it.
void CloseDirHandles();

// A name in a host directory as the *at calls take it: relative to the
// directory's descriptor, so the kernel walks one component, or the whole path
// when no descriptor could be had. An empty name stands for the directory.
// `name` must outlive it.
class AtName {
 public:
  AtName(const std::string& dir, const std::string& name);
  AtName(const AtName&) = delete;
  AtName& operator=(const AtName&) = delete;
  int fd() const { return fd_; }
  const char* path() const { return path_; }

 private:
  int fd_;
  std::string whole_;
  const char* path_;
};

}  // namespace vask::host
