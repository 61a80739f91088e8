// Letter case in code page 866: the one folding that names and texts share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/ascii_words.h"

namespace vask::platform {

namespace case_tables {

// Tables, not branches: every name the layer indexes is folded or hashed byte by byte.
constexpr std::array<unsigned char, 256> Table(bool upper) {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    int to = c;
    if (upper) {
      if ((c >= 0x61 && c <= 0x7A) || (c >= 0xA0 && c <= 0xAF)) to = c - 0x20;
      if (c >= 0xE0 && c <= 0xEF) to = c - 0x50;
    } else {
      if ((c >= 0x41 && c <= 0x5A) || (c >= 0x80 && c <= 0x8F)) to = c + 0x20;
      if (c >= 0x90 && c <= 0x9F) to = c + 0x50;
    }
    table[static_cast<size_t>(c)] = static_cast<unsigned char>(to);
  }
  return table;
}

inline constexpr std::array<unsigned char, 256> kUpper = Table(true);
inline constexpr std::array<unsigned char, 256> kLower = Table(false);

}  // namespace case_tables

// Latin a-z, Cyrillic а-п (0xA0-0xAF) and р-я (0xE0-0xEF) become their
// capitals; every other byte stays as it is.
inline char UpperCp866(char c) {
  return static_cast<char>(case_tables::kUpper[static_cast<unsigned char>(c)]);
}

// The small letter of a capital that UpperCp866 makes; every other byte stays.
inline char LowerCp866(char c) {
  return static_cast<char>(case_tables::kLower[static_cast<unsigned char>(c)]);
}

// The capitals of UpperCp866 become small letters: the key that names are
// looked up and sorted by. Two texts fold alike exactly when UpperCp866 makes
// them equal.
std::string FoldCase(std::string_view text);
// As FoldCase, in the text's own room.
void FoldCaseInPlace(std::string& text);

// As FoldAlike, for any texts.
bool FoldAlikeByWords(std::string_view a, std::string_view b);

// UpperCp866 makes `a` and `b` equal: they fold alike, without a copy of
// either. Inline for a name of one or two words of ASCII, the last word
// overlapping the first, as an index compares them.
inline bool FoldAlike(std::string_view a, std::string_view b) {
  const size_t size = a.size();
  if (size != b.size()) return false;
  if (size < 8 || size > 16) return FoldAlikeByWords(a, b);
  const uint64_t a1 = ascii_words::Load(a.data());
  const uint64_t b1 = ascii_words::Load(b.data());
  const uint64_t a2 = ascii_words::Load(a.data() + size - 8);
  const uint64_t b2 = ascii_words::Load(b.data() + size - 8);
  if (a1 == b1 && a2 == b2) return true;
  if (!ascii_words::IsAscii(a1 | b1 | a2 | b2)) return FoldAlikeByWords(a, b);
  return ascii_words::Lowered(a1) == ascii_words::Lowered(b1) &&
         ascii_words::Lowered(a2) == ascii_words::Lowered(b2);
}

// As IsFolded, for any text: short ones and those with bytes above 127.
bool IsFoldedByTable(std::string_view text);

// True when FoldCase would leave `text` as it is. Inline: the layer asks it of
// nearly every name it looks up, creates or hears of, and nearly all are a
// word or two of ASCII, the last word overlapping the one before.
inline bool IsFolded(std::string_view text) {
  const size_t size = text.size();
  if (size < 8) return IsFoldedByTable(text);
  uint64_t seen = 0;
  uint64_t capitals = 0;
  const auto look = [&](size_t at) {
    const uint64_t word = ascii_words::Load(text.data() + at);
    seen |= word;
    capitals |= (word + 0x3F * ascii_words::kOnes) & ~(word + 0x25 * ascii_words::kOnes);
  };
  for (size_t at = 0; at + 8 < size; at += 8) look(at);
  look(size - 8);
  // No branch per word: a byte above 127 anywhere sends the whole name to the table.
  if (!ascii_words::IsAscii(seen)) return IsFoldedByTable(text);
  return (capitals & ascii_words::kHigh) == 0;
}

}  // namespace vask::platform
