// binkd's .hld and .try read as binkd writes them, and what is cut or garbage refused.
#include "outbound/binkd_records.h"

#include <gtest/gtest.h>

#include <string>

namespace vask {
namespace {

TEST(HoldUntil, ReadsDigitsWithOrWithoutALineEnd) {
  struct Row {
    const char* name;
    std::string head;
    std::optional<int64_t> want;
  } rows[] = {
      {"as binkd writes it", "1798189739", 1798189739},
      {"a line end", "1798189739\r\n", 1798189739},
      {"blanks around", "  42 \n", 42},
      {"zero", "0", 0},
      {"empty", "", std::nullopt},
      {"a word", "soon", std::nullopt},
      {"digits then garbage", "17x", std::nullopt},
      {"two numbers", "1 2", std::nullopt},
      {"a sign", "-5", std::nullopt},
      {"the last second of 9999-12-31", "253402300799", 253402300799},
      {"a second later: no date to show", "253402300800", std::nullopt},
      {"eighteen digits", std::string(18, '9'), std::nullopt},
      {"more digits than 64 bits hold", std::string(40, '9'), std::nullopt},
      {"leading zeros", "0000000000000042", 42},
  };
  for (const Row& row : rows) EXPECT_EQ(HoldUntil(row.head), row.want) << row.name;
}

TEST(HoldText, IsTheDigitsAloneAndReadsBack) {
  EXPECT_EQ(HoldText(1798189739), "1798189739");
  EXPECT_EQ(HoldUntil(HoldText(1798189739)), 1798189739);
}

// The first word is good and the second bad, low byte first, so 34 12 reads as 0x1234. The text
// ends at the announced length or at the end of the bytes, whichever comes first: 9 announced with
// abc present gives abc, 1 announced with ab gives a.
TEST(TriesIn, ReadsBinkdsLittleEndianCountsAndText) {
  struct Row {
    const char* name;
    // Rows holding NUL bytes give the length explicitly, because a string built from the bare
    // literal would end at the first NUL.
    std::string bytes;
    bool some;
    unsigned good, bad;
    std::string text;
  } rows[] = {
      {"counts and text", std::string("\x02\x00\x05\x00\x04", 5) + "fail", true, 2, 5, "fail"},
      {"counts above one byte", std::string("\x01\x02\x34\x12\x00", 5), true, 0x0201, 0x1234, ""},
      {"text cut short", std::string("\x00\x00\x01\x00\x09", 5) + "abc", true, 0, 1, "abc"},
      {"bytes past the text", std::string("\x00\x00\x01\x00\x01", 5) + "ab", true, 0, 1, "a"},
      {"no length byte", std::string("\x01\x00\x02\x00", 4), false, 0, 0, ""},
      {"empty", "", false, 0, 0, ""},
  };
  for (const Row& row : rows) {
    const std::optional<Tries> tries = TriesIn(row.bytes);
    ASSERT_EQ(tries.has_value(), row.some) << row.name;
    // Rows that expect no record stop here, before tries is dereferenced; their counts and text
    // are only placeholders.
    if (!tries) continue;
    EXPECT_EQ(tries->good, row.good) << row.name;
    EXPECT_EQ(tries->bad, row.bad) << row.name;
    EXPECT_EQ(tries->text, row.text) << row.name;
  }
}

}  // namespace
}  // namespace vask
