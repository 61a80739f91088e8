// Upper-casing with the code page 866 folding, and the position of a character.
#include "support/text.h"

#include "platform/dos/case_fold.h"

namespace vask {

bool FitsOneLine(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\x1A\0", 4)) == std::string_view::npos;
}

std::string UpcaseText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = platform::UpperCp866(c);
  return out;
}

int LastPos(char c, std::string_view text) {
  size_t p = text.rfind(c);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

}  // namespace vask
