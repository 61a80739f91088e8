// Local times as the layer gives them, and the one it gives for a time no calendar holds.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

namespace vask::platform {
namespace {

TEST(LocalTimeOf, GivesTheFieldsOfTheLocalTimeOrTheEpochStartForNone) {
  const int64_t midMarch = 1773495931;  // 14 March 2026, 13:45 UTC: that day in any zone
  const LocalTime march = LocalTimeOf(midMarch);
  EXPECT_EQ(march.year, 2026);
  EXPECT_EQ(march.month, 3);
  std::tm local{};
  const std::time_t when = midMarch;
  ASSERT_NE(localtime_r(&when, &local), nullptr);
  EXPECT_EQ(march.day, local.tm_mday);
  EXPECT_EQ(march.hour, local.tm_hour);
  EXPECT_EQ(march.minute, local.tm_min);
  // Eighteen digits of a .hld: far beyond any year the calendar can hold.
  const LocalTime none = LocalTimeOf(999999999999999999);
  EXPECT_EQ(none.year, 1970);
  EXPECT_EQ(none.month, 1);
  EXPECT_EQ(none.day, 1);
  EXPECT_EQ(none.hour, 0);
  EXPECT_EQ(none.minute, 0);
}

}  // namespace
}  // namespace vask::platform
