// Upper-casing with the code page 866 folding.
#include "support/text.h"

namespace vask {

namespace {

unsigned char UpcaseChar(unsigned char c) {
  if (c >= 0x61 && c <= 0x7A) return c - 0x20;
  if (c >= 0xA0 && c <= 0xAF) return c - 0x20;
  if (c >= 0xE0 && c <= 0xEF) return c - 0x50;
  return c;
}

}  // namespace

bool FitsOneLine(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\x1A\0", 4)) == std::string_view::npos;
}

std::string UpcaseText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpcaseChar(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace vask
