// Upper-casing and folding with the code page 866 letter table.
#include "platform/dos/case_fold.h"

namespace vask::platform {

std::string FoldCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerCp866(c);
  return out;
}

bool IsFolded(std::string_view text) {
  for (const char c : text) {
    if (LowerCp866(c) != c) return false;
  }
  return true;
}

}  // namespace vask::platform
