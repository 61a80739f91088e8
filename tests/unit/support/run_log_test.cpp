// The run's log: what standard output showed, up to the run's end.
#include "support/run_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "sandbox.h"

namespace vask {
namespace {

using testing::Sandbox;

// Each line without its time and process, which a test can't know.
std::string Unstamped(const std::string& log) {
  static const std::regex kStamp("^(.) [0-3][0-9] [A-Z][a-z]{2} [0-9:]{8} \\[[0-9]+\\] ",
                                 std::regex::ECMAScript | std::regex::multiline);
  return std::regex_replace(log, kStamp, "$1 ");
}

// The descriptors of this process open on `hostPath`.
int DescriptorsOn(const std::string& hostPath) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) == hostPath) ++count;
  }
  return count;
}

// Standard output may stop in the middle of a line, a report whose end never
// came: the log keeps that part too, under the mark it was given, and is
// closed with the run. Nothing after the end is logged.
TEST(RunLog, TheEndLogsALineWithoutItsEndAndClosesTheLog) {
  struct Row {
    const char* name;
    std::vector<const char*> shown;
    bool failure;  // the next line marked as a failure
    const char* logged;
  };
  const Row rows[] = {
      {"whole lines", {"Done.\r\n"}, false, "- Done.\n"},
      {"a line without its end",
       {"Process backup for address 2:345/67.0, "},
       false,
       "- Process backup for address 2:345/67.0, \n"},
      {"a line shown in parts, the last without its end",
       {"Poll for address 2:345/67.0 created\r\nProcess backup for address 2:345/67.0, ",
        "restore poll, "},
       false,
       "- Poll for address 2:345/67.0 created\n"
       "- Process backup for address 2:345/67.0, restore poll, \n"},
      {"a failure without its end",
       {"Can't write to file D:\\OUT\\01590043.flo"},
       true,
       "! Can't write to file D:\\OUT\\01590043.flo\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    {
      RunLog log;
      log.Open("C:\\VASK.LOG");
      const std::string host = std::filesystem::canonical(box.Host("c/vask.log"));
      ASSERT_EQ(DescriptorsOn(host), 1);
      if (row.failure) log.MarkNextLine(LogMark::Failure);
      for (const char* shown : row.shown) log.Echo(shown);
      log.Finish();
      EXPECT_EQ(DescriptorsOn(host), 0);
      log.Add(LogMark::Run, "after the end");
    }
    EXPECT_EQ(Unstamped(box.ReadFile("c/vask.log")), row.logged);
  }
}

}  // namespace
}  // namespace vask
