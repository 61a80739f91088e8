// Upper-casing and folding with the code page 866 letter table.
#include "platform/dos/case_fold.h"

#include <cstdint>

#include "platform/dos/ascii_words.h"

namespace vask::platform {

namespace {

// Eight bytes of `from` folded into `to`: a word of ASCII at once, any other by the table.
void FoldEight(const char* from, char* to) {
  const uint64_t word = ascii_words::Load(from);
  if (ascii_words::IsAscii(word)) {
    ascii_words::Store(to, ascii_words::Lowered(word));
    return;
  }
  for (int i = 0; i < 8; ++i) to[i] = LowerCp866(from[i]);
}

// Eight bytes that UpperCp866 makes equal, a word of ASCII at once.
bool EightAlike(const char* a, const char* b) {
  const uint64_t x = ascii_words::Load(a);
  const uint64_t y = ascii_words::Load(b);
  if (x == y) return true;
  if (ascii_words::IsAscii(x | y)) return ascii_words::Lowered(x) == ascii_words::Lowered(y);
  for (int i = 0; i < 8; ++i) {
    if (UpperCp866(a[i]) != UpperCp866(b[i])) return false;
  }
  return true;
}

}  // namespace

// Names are mostly eight bytes and more: whole words, the last one overlapping the one before
// (folding twice is folding once).
void FoldCaseInPlace(std::string& text) {
  const size_t size = text.size();
  char* at = text.data();
  if (size < 8) {
    for (size_t i = 0; i < size; ++i) at[i] = LowerCp866(at[i]);
    return;
  }
  for (size_t i = 0; i + 8 < size; i += 8) FoldEight(at + i, at + i);
  FoldEight(at + size - 8, at + size - 8);
}

std::string FoldCase(std::string_view text) {
  std::string out(text);
  FoldCaseInPlace(out);
  return out;
}

bool FoldAlikeByWords(std::string_view a, std::string_view b) {
  const size_t size = a.size();
  if (size != b.size()) return false;
  if (size < 8) {
    for (size_t i = 0; i < size; ++i) {
      if (UpperCp866(a[i]) != UpperCp866(b[i])) return false;
    }
    return true;
  }
  for (size_t at = 0; at + 8 < size; at += 8) {
    if (!EightAlike(a.data() + at, b.data() + at)) return false;
  }
  return EightAlike(a.data() + size - 8, b.data() + size - 8);
}

bool IsFoldedByTable(std::string_view text) {
  for (const char c : text) {
    if (LowerCp866(c) != c) return false;
  }
  return true;
}

}  // namespace vask::platform
