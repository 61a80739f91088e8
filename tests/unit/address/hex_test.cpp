// Hex words of outbound names and hex values read back from them.
#include "address/hex.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

// Names in the outbound need a fixed width, so small numbers are padded with zeros: 345 is 1*256 +
// 5*16 + 9 and gives "0159". A negative value is written by its 16-bit pattern, which never needs
// more than four digits.
TEST(HexWord, UpperCaseAtLeastFourDigits) {
  struct Row {
    const char* name;
    int16_t value;
    const char* want;
  } rows[] = {
      {"zero", 0, "0000"},
      {"net 345", 345, "0159"},
      {"node 67", 67, "0043"},
      {"point 42", 42, "002A"},
      {"ten", 10, "000A"},
      {"4095", 4095, "0FFF"},
      {"4096", 4096, "1000"},
      {"zone 4100", 4100, "1004"},
      {"largest", 32767, "7FFF"},
      {"negative: 16-bit two's complement", -1, "FFFF"},
      {"most negative", -32768, "8000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(HexWord(row.value), row.want);
  }
}

// Letters go on counting past F, and no character is refused, so a result does not prove that the
// text was hex. "ZZZZ" is 35 * 4369 = 152915, and taking off 2 * 65536 leaves 21843. Empty text
// gives 0, the same as "0000".
TEST(HexValue, WeightsWithoutADigitCheck) {
  struct Row {
    const char* name;
    const char* text;
    int16_t want;
  } rows[] = {
      {"net", "0159", 345},
      {"node", "0043", 67},
      {"lower case", "002a", 42},
      {"empty", "", 0},
      {"one digit", "7", 7},
      {"three digits (zone extension)", "004", 4},
      {"G counts 16", "G", 16},
      {"G in second place", "G0", 256},
      {"Z counts 35", "Z", 35},
      {"minus counts -10", "-", -10},
      {"8000 is negative", "8000", -32768},
      {"FFFF is -1", "FFFF", -1},
      {"wraps in 16 bits", "ZZZZ", 21843},
      {"zone 4100", "1004", 4100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(HexValue(row.text), row.want);
  }
}

}  // namespace
}  // namespace vask
