// The host's clock and its local time zone.
#include "platform/clock.h"

#include <ctime>

namespace vask::platform {

int64_t UnixNow() { return static_cast<int64_t>(std::time(nullptr)); }

LocalTime LocalTimeOf(int64_t unixTime) {
  const std::time_t when = static_cast<std::time_t>(unixTime);
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

}  // namespace vask::platform
