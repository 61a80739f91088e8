// Byte tests on short names, eight bytes a step: every call of the layer makes a few.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vask::platform {

namespace name_bytes {

inline constexpr uint64_t kOnes = 0x0101010101010101u;
inline constexpr uint64_t kHigh = 0x8080808080808080u;

inline uint64_t HasZeroByte(uint64_t word) { return (word - kOnes) & ~word & kHigh; }

// Whether the eight bytes at `at` hold a separator or a NUL.
inline bool WordHolds(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, 8);
  return (HasZeroByte(word) | HasZeroByte(word ^ (kOnes * '\\')) |
          HasZeroByte(word ^ (kOnes * '/'))) != 0;
}

// The eight bytes at `at` with A-Z made small; false, and nothing changed,
// for bytes beyond ASCII.
inline bool LowerWord(char* at) {
  uint64_t word;
  std::memcpy(&word, at, 8);
  if (word & kHigh) return false;
  const uint64_t fromA = word + 0x3F3F3F3F3F3F3F3Fu;  // high bit set from 'A' up
  const uint64_t pastZ = word + 0x2525252525252525u;  // high bit set past 'Z'
  word |= (fromA & ~pastZ & kHigh) >> 2;              // 0x20 on each capital
  std::memcpy(at, &word, 8);
  return true;
}

}  // namespace name_bytes

// Whether `text` holds a path separator ('\' or '/') or a NUL. A text of
// eight bytes or more ends with a word that overlaps the one before.
inline bool HoldsSeparatorOrNul(std::string_view text) {
  if (text.size() < 8) {
    for (const char c : text) {
      if (c == '\\' || c == '/' || c == '\0') return true;
    }
    return false;
  }
  for (size_t at = 0; at + 8 < text.size(); at += 8) {
    if (name_bytes::WordHolds(text.data() + at)) return true;
  }
  return name_bytes::WordHolds(text.data() + text.size() - 8);
}

// Whether two names are byte for byte the same: a word or two each for the
// names of an outbound, with no call; the last words may overlap.
inline bool SameName(std::string_view a, std::string_view b) {
  const size_t size = a.size();
  if (size != b.size()) return false;
  if (size < 8) return a == b;
  uint64_t x;
  uint64_t y;
  for (size_t at = 0; at + 8 < size; at += 8) {
    std::memcpy(&x, a.data() + at, 8);
    std::memcpy(&y, b.data() + at, 8);
    if (x != y) return false;
  }
  std::memcpy(&x, a.data() + size - 8, 8);
  std::memcpy(&y, b.data() + size - 8, 8);
  return x == y;
}

// `name` with A-Z made small, as LowerAscii makes it, in the name's own room;
// a byte made small once stays so, so the last word may overlap.
inline void LowerAsciiInPlace(std::string& name) {
  if (name.size() >= 8) {
    bool ascii = true;
    for (size_t at = 0; ascii && at + 8 < name.size(); at += 8) {
      ascii = name_bytes::LowerWord(name.data() + at);
    }
    if (ascii && name_bytes::LowerWord(name.data() + name.size() - 8)) return;
  }
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

}  // namespace vask::platform
