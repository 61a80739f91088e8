// Standard output that the host takes a little at a time, as a socket or a slow terminal may.
#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "host_calls.h"
#include "platform/host.h"
#include "platform/io_error_print.h"
#include "platform/log_file.h"
#include "sandbox.h"

namespace vask {
namespace {

using testing::Sandbox;
using testing::host_calls::Armed;
using testing::host_calls::Disarm;
using testing::host_calls::HookScope;
using testing::host_calls::PathOf;

// What reaches standard output of `bytes`, each write of them taking what `taken` allows.
std::string StdoutOf(std::string_view bytes, const std::function<size_t(size_t)>& taken) {
  char path[] = "/tmp/vask-stdout-XXXXXX";
  const int file = mkstemp(path);
  EXPECT_GE(file, 0);
  fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(file, STDOUT_FILENO);
  {
    HookScope scope;
    Armed().write = [&taken](int fd, size_t size) {
      return fd == STDOUT_FILENO ? taken(size) : size;
    };
    platform::CaptureStdout(nullptr);
    platform::WriteStdout(bytes);
  }
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(file);
  std::ifstream in(path, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  unlink(path);
  return written;
}

TEST(ShortWrites, StandardOutputGetsEveryByte) {
  const std::string report = "Poll for address 2:345/67.0 created\r\n";
  EXPECT_EQ(StdoutOf(report, [](size_t size) { return std::min<size_t>(size, 1); }), report);
}

// errno as an earlier call may have left it when a write takes nothing.
struct ErrnoBefore {
  const char* name;
  int errnoBefore;
};
constexpr ErrnoBefore kErrnoBefore[] = {
    {"errno clear", 0},
    {"errno left by an interrupted call", EINTR},
};

// A write that the host takes none of sets no errno; asked again, the host
// might take nothing for ever, so the output ends there, whatever errno held
// from an earlier call.
TEST(ShortWrites, StandardOutputThatTakesNothingEndsThere) {
  for (const ErrnoBefore& row : kErrnoBefore) {
    SCOPED_TRACE(row.name);
    int writes = 0;
    const std::string written =
        StdoutOf("Poll for address 2:345/67.0 created\r\n", [&](size_t size) {
          if (++writes > 1) return size;
          errno = row.errnoBefore;
          return size_t{0};
        });
    EXPECT_EQ(written, "");
    EXPECT_EQ(writes, 1);
  }
}

// A log line that the host takes none of is left out and told as a failure
// of the log: asked again, the host might take nothing for ever, whatever
// errno held from an earlier call.
TEST(ShortWrites, ALogLineThatTakesNothingIsLeftOut) {
  for (const ErrnoBefore& row : kErrnoBefore) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    Sandbox box;
    platform::LogFile log;
    ASSERT_TRUE(log.Open("C:\\VASK.LOG"));
    const std::string host = box.Host("c/vask.log");
    int writes = 0;
    Armed().write = [&](int fd, size_t size) {
      if (PathOf(fd) != host || ++writes > 1) return size;
      errno = row.errnoBefore;
      return size_t{0};
    };
    log.Append("+ 04 Jan 01:30:00 [1] vask2 poll 2:345/67\n");
    Disarm();
    log.Close();
    EXPECT_EQ(box.ReadFile("c/vask.log"), "");
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(log.Failure().error, platform::IoError::kWriteFault);
  }
}

// A flow line that the host takes only part of, or none of, after a search for
// the next file argument: the log names the flow file and where it is on the
// host, not the search or a file the run opened before it, whether the flow
// file was new or there before. A write that takes
// nothing has failed too, though it sets no errno.
TEST(ShortWrites, AFlowLineCutShortIsLoggedWithTheFlowFile) {
  const struct {
    const char* name;
    size_t taken;        // bytes of the second line that the host takes
    const char* before;  // the flow file's lines before the run
  } rows[] = {
      {"a part of the line", 1, nullptr},
      {"none of the line", 0, nullptr},
      {"a part of the line, appended to a flow file there before", 1, "C:\\work\\old.txt\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    Sandbox box;
    box.WriteFile("c/work/vask.cfg", "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nLOG=C:\\vask.log\r\n");
    box.MakeDir("d/out");
    box.WriteFile("c/work/a.txt", "a");
    box.WriteFile("c/work/b.txt", "b");
    if (row.before != nullptr) box.WriteFile("d/out/01590043.flo", row.before);
    const std::string flow = box.Host("d/out/01590043.flo");
    Armed().write = [&flow, taken = row.taken, writes = 0](int fd, size_t size) mutable {
      return PathOf(fd) == flow && ++writes == 2 ? taken : size;
    };
    EXPECT_EQ(box.RunVask({"send", "A.TXT", "B.TXT", "2:345/67"}), 10);
    EXPECT_NE(box.Output().find("Can't write to file D:\\OUT\\01590043.flo"), std::string::npos)
        << box.Output();
    EXPECT_EQ(box.ReadFile("d/out/01590043.flo"),
              std::string(row.before != nullptr ? row.before : "") + "C:\\work\\a.txt\r\n");
    const std::string log = box.ReadFile("c/vask.log");
    EXPECT_NE(log.find("D:\\OUT\\01590043.flo (" + flow +
                       "): only part of a line could be written; it was taken back"),
              std::string::npos)
        << log;
  }
}

// The hold record goes to a temporary renamed over the old one: a write that
// the host takes a little at a time still gets all of it in, and a failure at
// the close (as NFS reports a full disk) leaves the old record, no temporary,
// and a log line with the record's name and the temporary's host path.
TEST(ShortWrites, AHoldRecordIsWrittenWholeOrNotAtAll) {
  const struct {
    const char* name;
    const char* before;  // the record there before the run
    int closeError;      // of the temporary's close
  } rows[] = {
      {"a new record, a byte per write", nullptr, 0},
      {"a record there before, a byte per write", "1999999999", 0},
      {"a new record, the close fails", nullptr, ENOSPC},
      {"a record there before, the close fails", "1999999999", ENOSPC},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    Sandbox box;
    box.WriteFile("c/work/vask.cfg", "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nLOG=C:\\vask.log\r\n");
    box.MakeDir("d/out");
    if (row.before != nullptr) box.WriteFile("d/out/01590043.hld", row.before);
    const std::string temporary = box.Host("d/out/vask-" + std::to_string(getpid()) + ".tmp");
    Armed().write = [&temporary](int fd, size_t size) {
      return PathOf(fd) == temporary ? size_t{1} : size;
    };
    Armed().close = [&temporary, &row](int fd) {
      return PathOf(fd) == temporary ? row.closeError : 0;
    };
    const int code = box.RunVask({"hold", "2", "2:345/67"});
    const std::string record =
        box.Exists("d/out/01590043.hld") ? box.ReadFile("d/out/01590043.hld") : "";
    EXPECT_FALSE(box.Exists("d/out/vask-" + std::to_string(getpid()) + ".tmp"));
    if (row.closeError == 0) {
      EXPECT_EQ(code, 0) << box.Output();
      EXPECT_EQ(record.size(), 10u) << record;
      continue;
    }
    EXPECT_EQ(code, 10) << box.Output();
    EXPECT_EQ(record, row.before != nullptr ? row.before : "");
    EXPECT_EQ(box.Exists("d/out/01590043.hld"), row.before != nullptr);
    const std::string log = box.ReadFile("c/vask.log");
    EXPECT_NE(log.find("D:\\OUT\\01590043.hld (" + temporary + "): "), std::string::npos) << log;
  }
}

// A run that ends with a file whose close fails (NFS tells a full disk at the
// close) leaves no failure pending, under a busy flag or not: the next run in
// the process reads its configuration and does its work.
TEST(ShortWrites, AFailedCloseAtARunsEndIsNoFailureOfTheNextRun) {
  const struct {
    const char* name;
    const char* busy;  // the configuration's busy flag line
  } rows[] = {
      {"no busy flag", "USEBSY NO\r\n"},
      {"under the node's busy flag", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    Sandbox box;
    box.WriteFile("c/work/vask.cfg",
                  std::string("OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n") + row.busy);
    box.MakeDir("d/out");
    box.WriteFile("c/work/a.txt", "a");
    box.WriteFile("c/work/b.txt", "b");
    const std::string flow = box.Host("d/out/01590043.flo");
    Armed().write = [&flow, writes = 0](int fd, size_t size) mutable {
      return PathOf(fd) == flow && ++writes == 2 ? size_t{1} : size;
    };
    Armed().close = [&flow](int fd) { return PathOf(fd) == flow ? ENOSPC : 0; };
    EXPECT_EQ(box.RunVask({"send", "A.TXT", "B.TXT", "2:345/67"}), 10);
    EXPECT_NE(box.Output().find("Can't write to file D:\\OUT\\01590043.flo"), std::string::npos)
        << box.Output();
    Disarm();
    box.ClearOutput();
    EXPECT_EQ(box.RunVask({"send", "B.TXT", "2:345/67"}), 0) << box.Output();
    EXPECT_EQ(box.ReadFile("d/out/01590043.flo"), "C:\\work\\a.txt\r\nC:\\work\\b.txt\r\n");
  }
}

}  // namespace
}  // namespace vask
