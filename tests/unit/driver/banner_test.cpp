// The banner lines.
#include "driver/banner.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "sandbox.h"

namespace vask {
namespace {

using testing::Sandbox;

// Checks the banner and the date in it. BuildDateText turns the form of the compiler's __DATE__
// into a small-letter month name, a day and a year, and ShowBanner prints that date between the
// program's title and an empty line.
TEST(BuildDateText, MonthNameDayWithoutZeroYear) {
  struct Row {
    // __DATE__ pads a one-digit day with a blank; the last row has a zero there instead, and both
    // must disappear.
    const char* compiler;
    const char* want;
  } rows[] = {
      {"Jan  1 2000", "january 1, 2000"},   {"Feb 28 2024", "february 28, 2024"},
      {"Mar 10 2025", "march 10, 2025"},    {"Apr  9 2026", "april 9, 2026"},
      {"May 31 1999", "may 31, 1999"},      {"Jun 15 2030", "june 15, 2030"},
      {"Jul  4 2026", "july 4, 2026"},      {"Aug 20 2026", "august 20, 2026"},
      {"Sep  3 2026", "september 3, 2026"}, {"Oct 11 2026", "october 11, 2026"},
      {"Nov 30 2026", "november 30, 2026"}, {"Dec 22 2026", "december 22, 2026"},
      {"Dec 05 2026", "december 5, 2026"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.compiler);
    EXPECT_EQ(BuildDateText(row.compiler), row.want);
  }
}

// The blank after \xFE also ends the hex escape.
const std::regex kBanner(
    "Vask/2 0\\.31/alfa \xFE Freq/poll/attach utility\r\n"
    "This program compiled on [a-z]+ [1-9][0-9]?, [0-9]{4} at [0-9]{2}:[0-9]{2}:[0-9]{2}\r\n"
    "\r\n");

TEST(ShowBanner, ThreeLines) {
  Sandbox box;
  ShowBanner();
  EXPECT_TRUE(std::regex_match(box.Output(), kBanner)) << box.Output();
  // The test may be built after midnight, the banner before it.
  EXPECT_NE(box.Output().find(BuildDateText(BuildDate())), std::string::npos);
}

}  // namespace
}  // namespace vask
