// Name changes in host directories as the kernel reports them, so an index needs no rescan.
#pragma once

#include <string_view>
#include <vector>

namespace vask::platform {

// The kernel reports every entry that arrives in a watched directory (made or
// renamed in) by the time the call that made it returns, so whatever was read
// is applied at the start of the next layer call. Entries that leave are not
// reported. A directory gets no watch where not every change can be
// reported (a network file system, the watch limits): its index keeps using
// the stamp.
class DirWatch {
 public:
  DirWatch() = default;
  DirWatch(const DirWatch&) = delete;
  DirWatch& operator=(const DirWatch&) = delete;
  DirWatch(DirWatch&& other) noexcept;
  DirWatch& operator=(DirWatch&& other) noexcept;
  ~DirWatch();

  // A watch of the directory open as `dirFd`, or -1 when it can't have one.
  // Its changes count from now.
  int Watch(int dirFd);
  void Unwatch(int watch);

  enum class Kind { kAdded, kGone, kLost };  // kGone: the directory itself
  struct Change {
    int watch;
    Kind kind;
    std::string_view name;  // of an entry added; valid until the next Read
  };
  // The changes reported since the last call, in their order. kLost: some were
  // not kept, and every watch has been ended.
  void Read(std::vector<Change>& changes);
  // Ends every watch and makes no more in this process; false when there were none.
  bool GiveUp();
  bool Open() const { return fd_ >= 0; }

 private:
  void End();
  // False when events were lost.
  bool ReadQueued(std::vector<Change>& changes);

  int fd_ = -1;
  bool unavailable_ = false;  // no watches in this process
};

}  // namespace vask::platform
