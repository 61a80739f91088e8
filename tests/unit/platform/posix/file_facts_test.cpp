// Whether a process runs: this one and init do, a reaped child does not, 0 and -1 name none.
#include "platform/file_facts.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vask::platform {
namespace {

TEST(ProcessStateOf, RunningGoneAndNumbersThatNameNoOneProcess) {
  EXPECT_EQ(ProcessStateOf(getpid()), ProcessState::kRunning);
  EXPECT_EQ(ProcessStateOf(1), ProcessState::kRunning);
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(ProcessStateOf(child), ProcessState::kGone);
  EXPECT_EQ(ProcessStateOf(0), ProcessState::kUnknown);
  EXPECT_EQ(ProcessStateOf(-1), ProcessState::kUnknown);
}

}  // namespace
}  // namespace vask::platform
