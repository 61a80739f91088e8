// Local times in the MS-DOS packed form.
#pragma once

#include <cstdint>
#include <ctime>

namespace vask::platform {

// Date in the high 16 bits, time of day (two-second steps) in the low ones;
// years outside 1980..2107 are held at the nearer end.
uint32_t PackDosTime(const std::tm& local);

}  // namespace vask::platform
