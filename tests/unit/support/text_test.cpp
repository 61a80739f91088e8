// Upper-casing with the CP866 folding, and the last position of a character.
#include "support/text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos/case_fold.h"

namespace vask {
namespace {

// Checks UpcaseText on chosen texts, on every single code and on every pair of codes against
// platform::FoldCase, then LastPos on a small table. Bytes turns numeric codes into a string for
// the code page 866 rows, keeping NUL as an ordinary byte.
std::string Bytes(std::initializer_list<unsigned char> codes) {
  return std::string(codes.begin(), codes.end());
}

TEST(UpcaseText, MapsEachCodeByTheTable) {
  struct Row {
    const char* name;
    std::string in;
    std::string want;
  };
  // Rows sit at the edges of the folding ranges: the characters just outside a..z and A..Z, and
  // both ends of each Cyrillic block, such as 0xAF to 0x8F and 0xE0 to 0x90.
  const Row rows[] = {
      {"latin letters", "abc xyz", "ABC XYZ"},
      {"latin capitals stay", "ABCXYZ", "ABCXYZ"},
      {"around the latin range", "`{@[", "`{@["},
      {"digits and path punctuation", "0123456789:\\.;=$-+!", "0123456789:\\.;=$-+!"},
      {"cyrillic a..p", Bytes({0xA0, 0xA5, 0xAF}), Bytes({0x80, 0x85, 0x8F})},
      {"cyrillic r..ya", Bytes({0xE0, 0xE7, 0xEF}), Bytes({0x90, 0x97, 0x9F})},
      {"cyrillic capitals stay", Bytes({0x80, 0x8F, 0x90, 0x9F}), Bytes({0x80, 0x8F, 0x90, 0x9F})},
      {"line drawing stays", Bytes({0xB0, 0xC5, 0xDF}), Bytes({0xB0, 0xC5, 0xDF})},
      {"0xF0..0xFF stay, yo included", Bytes({0xF0, 0xF1, 0xFE, 0xFF}),
       Bytes({0xF0, 0xF1, 0xFE, 0xFF})},
      {"control bytes and NUL stay", Bytes({0x00, 0x0D, 0x0A, 0x1A, 0x7F}),
       Bytes({0x00, 0x0D, 0x0A, 0x1A, 0x7F})},
      {"empty", "", ""},
      {"mixed", "c:\\fido\\" + Bytes({0xAF, 0xE0}) + "x.flo",
       "C:\\FIDO\\" + Bytes({0x8F, 0x90}) + "X.FLO"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(UpcaseText(row.in), row.want);
  }
}

TEST(UpcaseText, EveryCodeOnceAndTwiceGiveTheSame) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const std::string one(1, static_cast<char>(code));
    const std::string once = UpcaseText(one);
    ASSERT_EQ(once.size(), 1u);
    // Holds for folding codes too: 0x61 becomes 0x41, which must then stay 0x41.
    EXPECT_EQ(UpcaseText(once), once);
    const bool folds = (code >= 0x61 && code <= 0x7A) || (code >= 0xA0 && code <= 0xAF) ||
                       (code >= 0xE0 && code <= 0xEF);
    // Outside the three small-letter ranges a code must come back unchanged, yo at 0xF1 included.
    if (!folds) {
      EXPECT_EQ(once, one);
    }
  }
}

// Raised a word at a time: each byte, in each place of texts shorter than a
// word, of one, of a word and a byte, of two and of two and a tail, goes by
// the table all the same.
TEST(UpcaseText, EveryByteByTheTableWhereverItStands) {
  for (const size_t length : {7, 8, 9, 16, 19}) {
    for (int code = 0; code < 256; ++code) {
      for (size_t at = 0; at < length; ++at) {
        std::string text(length, 'z');
        text[at] = static_cast<char>(code);
        std::string want(length, 'Z');
        want[at] = platform::UpperCp866(static_cast<char>(code));
        ASSERT_EQ(UpcaseText(text), want)
            << "length " << length << ", code " << code << " at " << at;
      }
    }
  }
}

TEST(FitsOneLine, RefusesEveryByteThatEndsALineWhereverItStands) {
  struct Row {
    const char* name;
    std::string text;
    bool fits;
  };
  const std::string line = "nodelist.zip !secret";  // two words and a tail
  const Row rows[] = {
      {"a plain line", line, true},
      {"a short one", "a.txt", true},
      {"CR in a short one", "a\r.txt", false},
      {"LF in the first word", "node\nlist.zip !secret", false},
      {"Ctrl-Z in the second word", "nodelist.z\x1Ap !secret", false},
      {"NUL in the overlapping last word", line + std::string(1, '\0') + "x", false},
      {"CR last", line + "\r", false},
      {"the same bytes with the high bit", line + "\x8D\x8A\x9A\x80", true},
      {"other bytes below a blank", "nodelist.zip\t\x01\x1B\x1F!secret", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FitsOneLine(row.text), row.fits);
  }
}

// Names are looked up by the platform's folding: two names are the same entry
// exactly when UpcaseText makes them equal, so a value read from the
// configuration finds its directory.
TEST(UpcaseText, TheLookupFoldingMakesTheSamePairsEqual) {
  for (int a = 0; a < 256; ++a) {
    const std::string one(1, static_cast<char>(a));
    for (int b = 0; b < 256; ++b) {
      const std::string other(1, static_cast<char>(b));
      // Both sides are yes-or-no answers, so this fails when one function joins two codes that the
      // other keeps apart, in either direction.
      ASSERT_EQ(UpcaseText(one) == UpcaseText(other),
                platform::FoldCase(one) == platform::FoldCase(other))
          << "codes " << a << " and " << b;
    }
  }
}

// Positions count from 1, which leaves 0 free to mean that the character is absent or the text is
// empty. In a.b.c the dots are at 2 and 4, so the answer is 4.
TEST(LastPos, OneBasedPositionOfTheLastOccurrence) {
  struct Row {
    const char* name;
    char c;
    const char* text;
    int want;
  } rows[] = {
      {"three dots", '.', "a.b.c", 4},      {"absent", '\\', "a.b.c", 0},
      {"empty text", '\\', "", 0},          {"only at the start", '\\', "\\abc", 1},
      {"at the end", '\\', "D:\\OUT\\", 7}, {"path", '\\', "d:\\bbs\\echo\\out", 12},
      {"every character", 'x', "xxxx", 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LastPos(row.c, row.text), row.want);
  }
}

}  // namespace
}  // namespace vask
