// Upper-casing and folding with the code page 866 letter table.
#include "platform/dos/case_fold.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vask::platform {

std::string FoldCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerCp866(c);
  return out;
}

bool FoldAlike(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperCp866(x) == UpperCp866(y);
         });
}

bool IsFolded(std::string_view text) {
  // Eight ASCII bytes at a time: nearly every name is ASCII, and none of its
  // capitals A-Z may be there. Any other byte goes by the table.
  constexpr uint64_t kHigh = 0x8080808080808080u;
  size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    if (word & kHigh) break;
    const uint64_t fromA = word + 0x3F3F3F3F3F3F3F3Fu;  // high bit set from 'A' up
    const uint64_t pastZ = word + 0x2525252525252525u;  // high bit set past 'Z'
    if (fromA & ~pastZ & kHigh) return false;
  }
  for (; at < text.size(); ++at) {
    if (LowerCp866(text[at]) != text[at]) return false;
  }
  return true;
}

}  // namespace vask::platform
