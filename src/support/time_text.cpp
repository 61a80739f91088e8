// A UNIX time as the reports show it: the local date and minute, "2026-12-25 06:47", or the
// minute alone, "06:47", for a time within the day ahead.
#include "support/time_text.h"

#include <cstdio>

#include "platform/clock.h"

namespace vask {

std::string LocalMinuteText(int64_t unixTime) {
  const platform::LocalTime t = platform::LocalTimeOf(unixTime);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return buffer;
}

std::string LocalClockText(int64_t unixTime) {
  const platform::LocalTime t = platform::LocalTimeOf(unixTime);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", t.hour, t.minute);
  return buffer;
}

}  // namespace vask
