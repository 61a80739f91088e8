// The descriptors of walked host directories that the layer keeps, as a type of its state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

namespace vask::platform {

// Few enough to stay far below any descriptor limit; a walk visits its
// directories one after another, so a small cache keeps every hit. With the
// directory watches' one, the layer keeps at most 64.
inline constexpr size_t kMaxHandles = 63;

// The descriptors the layer keeps, least recently used first out; part of the LayerState.
struct DirHandles {
  struct Slot {
    int fd = -1;
    uint64_t used = 0;
    int pins = 0;  // names (AtName) that use it now: it stays open for them
  };
  using Entry = std::pair<const std::string, Slot>;

  DirHandles() { open.reserve(kMaxHandles + 1); }
  std::unordered_map<std::string, Slot> open;
  Entry* last = nullptr;  // the entry asked for last; map nodes stay where they are
  uint64_t clock = 0;
  uint64_t generation = 0;  // counts CloseDirHandles, so a pin outliving its slot is dropped
  std::unordered_map<std::string, std::string> realRoots;  // drive directory: its real place
  bool noOpenat2 = false;  // the kernel lacks openat2: the check by hand serves
};

}  // namespace vask::platform
