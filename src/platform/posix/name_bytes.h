// Byte tests on short names, eight bytes a step: every call of the layer makes a few.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/ascii_words.h"

namespace vask::platform {

namespace name_bytes {

// Whether the eight bytes at `at` hold a separator or a NUL.
inline bool WordHolds(const char* at) {
  const uint64_t word = ascii_words::Load(at);
  return (ascii_words::Holds(word, '\0') | ascii_words::Holds(word, '\\') |
          ascii_words::Holds(word, '/')) != 0;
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
  for (size_t at = 0; at + 8 < size; at += 8) {
    if (ascii_words::Load(a.data() + at) != ascii_words::Load(b.data() + at)) return false;
  }
  return ascii_words::Load(a.data() + size - 8) == ascii_words::Load(b.data() + size - 8);
}

}  // namespace vask::platform
