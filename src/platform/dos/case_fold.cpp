// Upper-casing and folding with the code page 866 letter table.
#include "platform/dos/case_fold.h"

namespace vask::platform {
namespace {

unsigned char Upper(unsigned char c) {
  if (c >= 0x61 && c <= 0x7A) return c - 0x20;
  if (c >= 0xA0 && c <= 0xAF) return c - 0x20;
  if (c >= 0xE0 && c <= 0xEF) return c - 0x50;
  return c;
}

unsigned char Lower(unsigned char c) {
  if (c >= 0x41 && c <= 0x5A) return c + 0x20;
  if (c >= 0x80 && c <= 0x8F) return c + 0x20;
  if (c >= 0x90 && c <= 0x9F) return c + 0x50;
  return c;
}

}  // namespace

char UpperCp866(char c) { return static_cast<char>(Upper(static_cast<unsigned char>(c))); }

std::string FoldCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(Lower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace vask::platform
