// Local times packed into the MS-DOS date and time words.
#include "platform/dos/dos_time.h"

#include <gtest/gtest.h>

namespace vask::platform {
namespace {

// Packs a local time into one 32-bit DOS value, the date in the high word and the time in the low
// one. Local converts calendar numbers to the offsets std::tm uses: years from 1900, months from
// 0.
std::tm Local(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(DosTimeTest, PacksDateHighAndTimeLow) {
  struct Case {
    const char* name;
    std::tm local;
    // Years count from 1980 and seconds are halved, so 2026 is stored as 46 and second 31 as 15. A
    // time out of range is replaced whole, not field by field: June 2200 becomes 31 December 2107,
    // 23:59:58.
    uint32_t packed;
  };
  const Case cases[] = {
      {"ordinary", Local(2026, 3, 14, 13, 45, 31),
       (46u << 9 | 3u << 5 | 14u) << 16 | (13u << 11 | 45u << 5 | 15u)},
      {"first day of the range", Local(1980, 1, 1, 0, 0, 0), (1u << 5 | 1u) << 16},
      {"before 1980 held at its start", Local(1979, 12, 31, 23, 59, 59), (1u << 5 | 1u) << 16},
      {"after 2107 held at its end", Local(2200, 6, 1, 12, 0, 0),
       (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PackDosTime(c.local), c.packed);
  }
}

}  // namespace
}  // namespace vask::platform
