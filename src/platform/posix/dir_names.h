// A directory's entry names, kept end to end in one buffer.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vask::platform {

// A node directory of a big outbound holds a hundred thousand names: a string
// each would cost three times their bytes, and a walk keeps its listing while
// it works through it. Each name has the d_type the listing gave it
// (DT_UNKNOWN where the file system doesn't tell).
class DirNames {
 public:
  void Add(std::string_view name, unsigned char type = DT_UNKNOWN) {
    bytes_.append(name);
    ends_.push_back(static_cast<uint32_t>(bytes_.size()));
    types_.push_back(type);
  }
  // Room for `bytes` more of names, at most `count` of them; grown by
  // doubling, as Add would grow it.
  void Reserve(size_t bytes, size_t count) {
    Grow(bytes_, bytes);
    Grow(ends_, count);
    Grow(types_, count);
  }
  void Clear() {
    bytes_.clear();
    ends_.clear();
    types_.clear();
  }
  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view Name(size_t at) const {
    const uint32_t start = at == 0 ? 0 : ends_[at - 1];
    return std::string_view(bytes_.data() + start, ends_[at] - start);
  }
  unsigned char Type(size_t at) const { return types_[at]; }

 private:
  template <typename Buffer>
  static void Grow(Buffer& buffer, size_t more) {
    if (buffer.capacity() - buffer.size() >= more) return;
    buffer.reserve(std::max(2 * buffer.capacity(), buffer.size() + more));
  }

  std::string bytes_;
  std::vector<uint32_t> ends_;
  std::vector<unsigned char> types_;
};

}  // namespace vask::platform
