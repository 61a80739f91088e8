// Standard output that the host takes a little at a time, as a socket or a slow terminal may.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "host_calls.h"
#include "platform/host.h"

namespace vask {
namespace {

using testing::host_calls::Armed;
using testing::host_calls::HookScope;

TEST(ShortWrites, StandardOutputGetsEveryByte) {
  const std::string report = "Poll for address 2:345/67.0 created\r\n";
  char path[] = "/tmp/vask-stdout-XXXXXX";
  const int file = mkstemp(path);
  ASSERT_GE(file, 0);
  fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(file, STDOUT_FILENO);
  {
    HookScope scope;
    Armed().write = [](int fd, size_t size) {
      return fd == STDOUT_FILENO ? std::min<size_t>(size, 1) : size;
    };
    platform::CaptureStdout(nullptr);
    platform::WriteStdout(report);
  }
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(file);
  std::ifstream in(path, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  unlink(path);
  EXPECT_EQ(written, report);
}

}  // namespace
}  // namespace vask
