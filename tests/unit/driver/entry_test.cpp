// The order of a run's first outputs: the banner, then what ends the run.
#include "driver/entry.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "sandbox.h"

namespace vask {
namespace {

using testing::Sandbox;

const std::regex kBanner(
    "Vask/2 0\\.31/alfa \xFE Freq/poll/attach utility\r\n"
    "This program compiled on [a-z]+ [1-9][0-9]?, [0-9]{4} at [0-9]{2}:[0-9]{2}:[0-9]{2}\r\n"
    "\r\n");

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

// Two runs in one process: the first run's echo into its log ends with it, so
// the second run's banner, printed before its own echo starts, goes into no log.
TEST(RunVask, ASecondRunInTheProcessLogsAsTheFirstDid) {
  Sandbox box;
  box.WriteFile("c/work/vask.cfg", "LOG=C:\\vask.log\r\n");
  EXPECT_EQ(vask::RunVask({platform::ProgramPath()}), 0);
  const std::string first = box.ReadFile("c/vask.log");
  EXPECT_EQ(vask::RunVask({platform::ProgramPath()}), 0);
  const std::string both = box.ReadFile("c/vask.log");
  ASSERT_EQ(both.substr(0, first.size()), first);
  // Each line without its time, which the two runs may not share.
  const auto unstamped = [](const std::string& log) {
    static const std::regex kStamp("^(.) [0-3][0-9] [A-Z][a-z]{2} [0-9:]{8} ",
                                   std::regex::ECMAScript | std::regex::multiline);
    return std::regex_replace(log, kStamp, "$1 ");
  };
  EXPECT_NE(first.find("Usage: Vask"), std::string::npos) << first;
  EXPECT_EQ(first.find("attach utility"), std::string::npos) << first;
  EXPECT_EQ(unstamped(both.substr(first.size())), unstamped(first));
}

}  // namespace
}  // namespace vask
