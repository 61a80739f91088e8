// Standard output: written at once, as bytes but on a UTF-8 terminal; a reader that went
// away does not end the run.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

// Points descriptor 1 at a pipe for the life of the object.
class StdoutToPipe {
 public:
  StdoutToPipe() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    if (pipe(ends_) == 0) dup2(ends_[1], STDOUT_FILENO);
  }
  ~StdoutToPipe() {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    CloseReader();
    close(ends_[1]);
  }
  std::string Drain() {
    std::string bytes(256, '\0');
    const ssize_t got = read(ends_[0], bytes.data(), bytes.size());
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
  }
  void CloseReader() {
    if (ends_[0] >= 0) close(ends_[0]);
    ends_[0] = -1;
  }

 private:
  int saved_ = -1;
  int ends_[2] = {-1, -1};
};

TEST(StdOutputTest, WritesReachDescriptorOneAtOnceAndUnchanged) {
  std::string written;
  {
    StdoutToPipe out;
    WriteStdout("Poll for address 2:345/67.0 created\r\n\x80\xAF");
    written = out.Drain();
  }
  EXPECT_EQ(written, "Poll for address 2:345/67.0 created\r\n\x80\xAF");
}

TEST(StdOutputTest, ClosedPipeIsIgnored) {
  IgnoreBrokenPipe();
  {
    StdoutToPipe out;
    out.CloseReader();
    WriteStdout("nobody reads this\r\n");
    WriteStdout("nor this\r\n");
  }
  SUCCEED();  // the process is still running
}

// LIST and ADDR end with exit 10 on it: the loss is kept, with its reason
// for the log, until the next Start.
class LostOutputTest : public LayerTest {};

TEST_F(LostOutputTest, AFailedWriteIsKeptUntilStart) {
  IgnoreBrokenPipe();
  const struct {
    const char* name;
    const char* device;  // nullptr: a pipe whose reader is gone
    int hostErrno;
  } rows[] = {
      {"a reader gone", nullptr, EPIPE},
      {"a full disk", "/dev/full", ENOSPC},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Start(box.Env());
    CaptureStdout(nullptr);
    WriteStdout("");
    EXPECT_FALSE(StdoutFailure().has_value()) << "nothing written is nothing lost";
    {
      StdoutToPipe out;
      if (row.device != nullptr) {
        const int device = open(row.device, O_WRONLY);
        ASSERT_GE(device, 0);
        dup2(device, STDOUT_FILENO);
        close(device);
      } else {
        out.CloseReader();
      }
      WriteStdout("2:345/67.0: backup\r\n");
      WriteStdout("1 node(s) listed.\r\n");
    }
    ASSERT_TRUE(StdoutFailure().has_value());
    EXPECT_EQ(StdoutFailure()->hostErrno, row.hostErrno);
    EXPECT_EQ(StdoutFailure()->dosPath, "standard output");
  }
  Start(box.Env());
  EXPECT_FALSE(StdoutFailure().has_value());
}

TEST(StdOutputTest, CaptureCollectsInsteadOfWriting) {
  std::string sink;
  std::string written;
  {
    StdoutToPipe out;
    CaptureStdout(&sink);
    WriteStdout("one ");
    WriteStdout("two\r\n");
    CaptureStdout(nullptr);
    WriteStdout("!");
    written = out.Drain();
  }
  EXPECT_EQ(sink, "one two\r\n");
  EXPECT_EQ(written, "!");
}

// A UTF-8 terminal gets each byte as its character; a test's capture keeps the bytes.
class Utf8StdoutTest : public LayerTest {};

TEST_F(Utf8StdoutTest, WritesCharactersButCapturesBytes) {
  Environment env = box.Env();
  env.stdoutCharset = StdoutCharset::kUtf8;
  Start(env);
  std::string sink;
  std::string written;
  {
    StdoutToPipe out;
    WriteStdout("alfa \xFE utility\r\n");
    CaptureStdout(&sink);
    WriteStdout("\xFE");
    CaptureStdout(nullptr);
    written = out.Drain();
  }
  EXPECT_EQ(written, "alfa \u25A0 utility\r\n");
  EXPECT_EQ(sink, "\xFE");
}

}  // namespace
}  // namespace vask::platform::testing
