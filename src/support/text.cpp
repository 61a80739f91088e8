// Upper-casing with the code page 866 folding, and the position of a character.
#include "support/text.h"

#include <algorithm>

#include "platform/dos/case_fold.h"

namespace vask {

bool FitsOneLine(std::string_view text) {
  for (const char c : text) {
    if (c == '\r' || c == '\n' || c == '\x1A' || c == '\0') return false;
  }
  return true;
}

std::string UpcaseText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = platform::UpperCp866(c);
  return out;
}

void UpcaseInPlace(std::string& text) {
  for (char& c : text) c = platform::UpperCp866(c);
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
