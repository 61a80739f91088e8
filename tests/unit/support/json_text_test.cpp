// JSON strings of code page 866 texts: ASCII output that a JSON reader turns into the right
// characters.
#include "support/json_text.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

// Compares JsonString's result, surrounding quotes included, with literal text, then feeds it
// every byte value at once to check that the output stays printable ASCII.
TEST(JsonString, EscapesWhatJsonNeedsAndMapsCodePage866) {
  struct Row {
    const char* name;
    // The length given with the literal matters for the NUL row: built from the literal alone, the
    // string would be empty.
    std::string text;
    const char* want;
  } rows[] = {
      {"plain", "C:\\OUT\\01590043.flo", R"("C:\\OUT\\01590043.flo")"},
      {"quote", "say \"hi\"", R"("say \"hi\"")"},
      {"control bytes", std::string("a\r\n\x01\x7F", 5), R"("a\u000D\u000A\u0001\u007F")"},
      {"NUL", std::string("\0", 1), R"("\u0000")"},
      {"Cyrillic capitals and small letters", "\x80\x9F\xA0\xAF\xE0\xEF",
       R"("\u0410\u042F\u0430\u043F\u0440\u044F")"},
      {"yo and the small square of the banner", "\xF0\xF1\xFE", R"("\u0401\u0451\u25A0")"},
      {"line drawing", "\xB0\xC4\xDB", R"("\u2591\u2500\u2588")"},
      {"no-break space", "\xFF", R"("\u00A0")"},
  };
  for (const Row& row : rows) EXPECT_EQ(JsonString(row.text), row.want) << row.name;
}

TEST(JsonString, OutputIsAsciiForEveryByte) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  for (const char c : JsonString(all)) {
    // Where char is signed, a byte from 0x80 up is negative and fails here; where it is unsigned,
    // the next check catches it.
    EXPECT_GE(c, 0x20);
    EXPECT_LT(static_cast<unsigned char>(c), 0x7F);
  }
}

}  // namespace
}  // namespace vask
