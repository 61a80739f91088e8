// Packing of local times into the MS-DOS date and time words.
#include "platform/dos/dos_time.h"

namespace vask::platform {

uint32_t PackDosTime(const std::tm& local) {
  const int year = local.tm_year + 1900;
  if (year < 1980) return (1u << 5 | 1u) << 16;  // 1980-01-01 00:00:00
  if (year > 2107) return 0xFF9FBF7Du;           // 2107-12-31 23:59:58
  const uint32_t date =
      static_cast<uint32_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  const uint32_t time =
      static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return date << 16 | time;
}

}  // namespace vask::platform
