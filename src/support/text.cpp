// Upper-casing with the code page 866 folding, and the position of a character.
#include "support/text.h"

#include <algorithm>
#include <cstdint>

#include "platform/dos/ascii_words.h"
#include "platform/dos/case_fold.h"

namespace vask {

namespace words = platform::ascii_words;

namespace {

bool EndsALine(char c) { return c == '\r' || c == '\n' || c == '\x1A' || c == '\0'; }

// Eight bytes raised: a word of ASCII at once, any other by the table.
void UpcaseEight(char* at) {
  const uint64_t word = words::Load(at);
  if (words::IsAscii(word)) {
    words::Store(at, words::Raised(word));
    return;
  }
  for (int i = 0; i < 8; ++i) at[i] = platform::UpperCp866(at[i]);
}

}  // namespace

// Every line of a merge passes both: a word at a time, the last one
// overlapping the one before (raising twice is raising once).
bool FitsOneLine(std::string_view text) {
  const size_t size = text.size();
  if (size < 8) return std::none_of(text.begin(), text.end(), EndsALine);
  const auto fits = [&](size_t at) {
    const uint64_t word = words::Load(text.data() + at);
    // All four are below a blank: a word without such a byte fits at once.
    if (((word - 0x20 * words::kOnes) & ~word & words::kHigh) == 0) return true;
    return (words::Holds(word, '\r') | words::Holds(word, '\n') | words::Holds(word, '\x1A') |
            words::Holds(word, '\0')) == 0;
  };
  for (size_t at = 0; at + 8 < size; at += 8) {
    if (!fits(at)) return false;
  }
  return fits(size - 8);
}

std::string CaretNotation(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown += '^';
      shown += static_cast<char>(byte ^ 0x40);
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string UpcaseText(std::string_view text) {
  std::string out(text);
  UpcaseInPlace(out);
  return out;
}

void UpcaseInPlace(std::string& text) {
  const size_t size = text.size();
  if (size < 8) {
    for (char& c : text) c = platform::UpperCp866(c);
    return;
  }
  char* data = text.data();
  for (size_t at = 0; at + 8 < size; at += 8) UpcaseEight(data + at);
  UpcaseEight(data + size - 8);
}

const std::string& JoinInto(std::string& room, std::string_view head, std::string_view tail) {
  // Sized once and copied into: a walk calls this for every file of every node.
  room.resize(head.size() + tail.size());
  std::copy(tail.begin(), tail.end(), std::copy(head.begin(), head.end(), room.begin()));
  return room;
}

int LastPos(char c, std::string_view text) {
  size_t p = text.rfind(c);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

}  // namespace vask
