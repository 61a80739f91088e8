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

}  // namespace
}  // namespace vask
