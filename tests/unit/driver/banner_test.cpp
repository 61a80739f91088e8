// The banner lines, Fail's message limit, and the order of a run's first outputs.
#include "driver/banner.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "sandbox.h"

namespace vask {
namespace {

using testing::Sandbox;

TEST(BuildDateText, MonthNameDayWithoutZeroYear) {
  struct Row {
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

const std::regex kBanner(
    "Vask/2 0\\.31/alfa \xFE Freq/poll/attach utility\r\n"
    "This program compiled on [a-z]+ [1-9][0-9]?, [0-9]{4} at [0-9]{2}:[0-9]{2}:[0-9]{2}\r\n"
    "\r\n");

TEST(ShowBanner, ThreeLines) {
  Sandbox box;
  ShowBanner();
  EXPECT_TRUE(std::regex_match(box.Output(), kBanner)) << box.Output();
  EXPECT_NE(box.Output().find(BuildDateText(__DATE__)), std::string::npos);
}

// The banner comes first, and a configuration error ends the run before the command line.
TEST(RunVask, BannerThenTheFirstThingThatEndsTheRun) {
  struct Row {
    const char* name;
    const char* config;  // nullptr: no file
    std::vector<std::string> args;
    int code;
    const char* startOfRest;
  } rows[] = {
      {"usage", nullptr, {}, 0, "Usage: Vask send|freq"},
      {"configuration error before a wrong command line",
       "BOGUS\r\n",
       {"help"},
       5,
       "Unknown keyword BOGUS\r\n"},
      {"bad own address before a wrong command line",
       "ADDRESS=1\r\n;\r\nADDRESS=x\r\n",
       {"poll", "2:345/67", "-c"},
       15,
       "Incorrect address X\r\n"},
      {"recovery off", nullptr, {"rest"}, 5, "Recover is disabled in config\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    if (row.config) box.WriteFile("c/work/vask.cfg", row.config);
    std::vector<std::string> all{platform::ProgramPath()};
    all.insert(all.end(), row.args.begin(), row.args.end());
    EXPECT_EQ(vask::RunVask(all), row.code);
    std::smatch m;
    const std::string& out = box.Output();
    ASSERT_TRUE(std::regex_search(out, m, kBanner, std::regex_constants::match_continuous)) << out;
    EXPECT_EQ(out.substr(m.length(), std::string(row.startOfRest).size()), row.startOfRest);
  }
}

TEST(Fail, MessageIsCutAt255Characters) {
  struct Row {
    const char* name;
    std::string message;
    std::string printed;
  } rows[] = {
      {"empty: nothing printed", "", ""},
      {"short", "Done.", "Done.\r\n"},
      {"255 characters", std::string(255, 'm'), std::string(255, 'm') + "\r\n"},
      {"longer", std::string(300, 'm'), std::string(255, 'm') + "\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    vask::Run run = box.MakeRun({});
    EXPECT_EQ(box.RunStep([&] { Fail(run, row.message, 7); }), 7);
    EXPECT_EQ(box.Output(), row.printed);
  }
}

}  // namespace
}  // namespace vask
