// The descriptors of walked host directories that the layer keeps, as a type of its state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vask::platform {

struct DirRecord;

// Few enough to stay far below any descriptor limit; a walk visits its
// directories one after another, so a small cache keeps every hit. With the
// directory watches' one, the layer keeps at most 64.
inline constexpr size_t kMaxHandles = 63;

// The records whose descriptor is open, least recently used first out; part
// of the LayerState. Each descriptor lives in its DirRecord.
struct DirHandles {
  DirHandles() { open.reserve(kMaxHandles + 1); }
  std::vector<DirRecord*> open;
  DirRecord* last = nullptr;  // the directory asked for last
  uint64_t clock = 0;
  uint64_t generation = 0;  // counts CloseDirHandles, so a pin outliving its slot is dropped
  bool noOpenat2 = false;   // the kernel lacks openat2: the check by hand serves
};

}  // namespace vask::platform
