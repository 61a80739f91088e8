// A UNIX time as the reports show it: the local date and minute, "2026-12-25 06:47", or the
// minute alone, "06:47", for a time within the day ahead.
#pragma once

#include <cstdint>
#include <string>

namespace vask {

std::string LocalMinuteText(int64_t unixTime);
std::string LocalClockText(int64_t unixTime);

}  // namespace vask
