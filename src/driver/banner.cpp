// The three banner lines that open every run.
#include "driver/banner.h"

#include <array>
#include <cstring>

#include "support/console.h"

// The build sets both from SOURCE_DATE_EPOCH, so that two builds are equal.
#ifndef VASK_BUILD_DATE
#define VASK_BUILD_DATE __DATE__
#define VASK_BUILD_TIME __TIME__
#endif

namespace vask {

std::string BuildDateText(const char* compilerDate) {
  static constexpr std::array<const char*, 12> kMonths = {
      "january", "february", "march",     "april",   "may",      "june",
      "july",    "august",   "september", "october", "november", "december"};
  static constexpr const char* kShort = "JanFebMarAprMayJunJulAugSepOctNovDec";
  std::string date(compilerDate);  // "Mmm dd yyyy", the day padded with a blank
  const char* found = std::strstr(kShort, date.substr(0, 3).c_str());
  size_t month = found ? static_cast<size_t>(found - kShort) / 3 : 0;
  std::string day = date.substr(4, 2);
  if (day.front() == ' ' || day.front() == '0') day.erase(0, 1);
  return std::string(kMonths[month]) + " " + day + ", " + date.substr(7, 4);
}

const char* BuildDate() { return VASK_BUILD_DATE; }

void ShowBanner() {
  PrintLine("Vask/2 0.31/alfa \xFE Freq/poll/attach utility");
  PrintLine("This program compiled on " + BuildDateText(BuildDate()) + " at " + VASK_BUILD_TIME);
  PrintLine("");
}

}  // namespace vask
