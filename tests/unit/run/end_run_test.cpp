// The one end of a run: its message limit.
#include "run/end_run.h"

#include <gtest/gtest.h>

#include <string>

#include "sandbox.h"

namespace vask {
namespace {

using testing::Sandbox;

// Ends a run with ExitCode::Refused in a fresh sandbox for each row, expecting code 5 back from
// RunStep and the captured text to match. The limit counts the message without its line end: 300
// characters print as 255 plus CR LF.
TEST(EndRun, MessageIsCutAt255Characters) {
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
    EXPECT_EQ(box.RunStep([&] { EndRun(run, ExitCode::Refused, row.message); }), 5);
    EXPECT_EQ(box.Output(), row.printed);
  }
}

}  // namespace
}  // namespace vask
