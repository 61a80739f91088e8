// Byte tests on short names, eight bytes a step: every call of the layer makes a few.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vask::platform {

// Whether `text` holds a path separator ('\' or '/') or a NUL.
inline bool HoldsSeparatorOrNul(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHigh = 0x8080808080808080u;
  const auto hasZero = [](uint64_t word) { return (word - kOnes) & ~word & kHigh; };
  size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    if (hasZero(word) | hasZero(word ^ (kOnes * '\\')) | hasZero(word ^ (kOnes * '/'))) {
      return true;
    }
  }
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\\' || c == '/' || c == '\0') return true;
  }
  return false;
}

// `name` with A-Z made small, as LowerAscii makes it, in the name's own room.
inline void LowerAsciiInPlace(std::string& name) {
  constexpr uint64_t kHigh = 0x8080808080808080u;
  size_t at = 0;
  for (; at + 8 <= name.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, name.data() + at, 8);
    if (word & kHigh) break;                            // a byte beyond ASCII: one at a time
    const uint64_t fromA = word + 0x3F3F3F3F3F3F3F3Fu;  // high bit set from 'A' up
    const uint64_t pastZ = word + 0x2525252525252525u;  // high bit set past 'Z'
    word |= (fromA & ~pastZ & kHigh) >> 2;              // 0x20 on each capital
    std::memcpy(name.data() + at, &word, 8);
  }
  for (; at < name.size(); ++at) {
    char& c = name[at];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

}  // namespace vask::platform
