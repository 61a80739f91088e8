// The time now, and a UNIX time as the local calendar shows it.
#pragma once

#include <cstdint>

namespace vask::platform {

int64_t UnixNow();

struct LocalTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;
  int hour = 0;
  int minute = 0;
};

LocalTime LocalTimeOf(int64_t unixTime);

}  // namespace vask::platform
