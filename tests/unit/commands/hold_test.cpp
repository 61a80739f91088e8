// The hours a HOLD takes: 1 to 87600, decimal digits alone.
#include "commands/hold.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

// Checks that HoldHours takes a text of decimal digits from 1 to 87600, ten years of 365 days, and
// gives nullopt for other text.
TEST(HoldHours, OneToTenYearsInDecimalDigits) {
  struct Row {
    const char* text;
    std::optional<int> want;
  } rows[] = {{"1", 1},
              {"24", 24},
              {"087600", std::nullopt},
              {"87600", 87600},
              {"87601", std::nullopt},
              {"0", std::nullopt},
              {"", std::nullopt},
              {"+5", std::nullopt},
              {"5h", std::nullopt},
              {"$10", std::nullopt},
              {" 5", std::nullopt},
              {"99999999999", std::nullopt}};
  // The text is printed in quotes on failure, since the empty row and the one with a leading blank
  // would otherwise be hard to tell apart.
  for (const Row& row : rows) EXPECT_EQ(HoldHours(row.text), row.want) << '"' << row.text << '"';
}

}  // namespace
}  // namespace vask
