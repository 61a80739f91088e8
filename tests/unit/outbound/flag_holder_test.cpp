// The process number in a flag, and the age as reports write it.
#include "outbound/flag_holder.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

// Reads a process number out of a flag's first bytes and shortens an age in seconds for display,
// each checked against a table. A number comes back only if it is the sole content, is above zero
// and has at most nine digits; blanks and line ends around it are ignored.
TEST(PidInFlag, TakesOneNumberAsBinkdWritesIt) {
  struct Row {
    const char* name;
    std::string head;
    std::optional<long> want;
  } rows[] = {
      {"binkd: number and LF", "1234\n", 1234},
      {"CR LF and blanks", " 1234 \r\n", 1234},
      {"no line end", "1234", 1234},
      {"empty, as Vask writes its own", "", std::nullopt},
      {"zero would ask about the process group", "0\n", std::nullopt},
      {"a sign", "-1\n", std::nullopt},
      {"a word before", "binkd 1234\n", std::nullopt},
      {"two numbers", "12 34\n", std::nullopt},
      {"nine digits", "123456789\n", 123456789},
      {"ten digits", "1234567890\n", std::nullopt},
      {"a NUL after", std::string("12\0", 3), std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(PidInFlag(row.head), row.want) << row.name;
}

TEST(AgeText, KeepsTheNumberShort) {
  struct Row {
    int64_t seconds;
    const char* want;
  } rows[] = {{0, "0 s"},
              {119, "119 s"},
              {120, "2 min"},
              {7199, "119 min"},
              {7200, "2 h"},
              {3 * 3600 - 1, "2 h"},
              {13 * 3600 + 59 * 60, "13 h"}};
  for (const Row& row : rows) EXPECT_EQ(AgeText(row.seconds), row.want) << row.seconds;
}

}  // namespace
}  // namespace vask
