// The log file: made for the node's group, appended to, never a link followed.
#include "platform/log_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>

#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

using LogFileTest = LayerTest;

// Every member of the node's group appends to one file, whatever the umask of
// the run that made it; a log that is there keeps the mode it has.
TEST_F(LogFileTest, ANewLogIsMadeForTheGroup) {
  struct Row {
    const char* name;
    mode_t umask;
    std::optional<mode_t> before;  // the log already there, with this mode
    mode_t after;
  };
  const Row rows[] = {
      {"the usual umask", 022, std::nullopt, 0660},
      {"a umask that takes the group's write bit", 027, std::nullopt, 0660},
      {"a umask that takes everything", 077, std::nullopt, 0660},
      {"no umask", 0, std::nullopt, 0660},
      {"a log already there keeps its mode", 0, 0640, 0640},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string host = box.Host("d/vask.log");
    std::filesystem::remove(host);
    if (row.before) {
      box.Write("d/vask.log", "");
      ASSERT_EQ(chmod(host.c_str(), *row.before), 0);
    }
    const mode_t kept = umask(row.umask);
    LogFile log;
    const bool opened = log.Open("D:\\VASK.LOG");
    umask(kept);
    ASSERT_TRUE(opened);
    log.Append("one\r\n");
    log.Close();
    struct stat info;
    ASSERT_EQ(stat(host.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, row.after);
    EXPECT_EQ(box.Read("d/vask.log"), "one\r\n");
    EXPECT_EQ(log.Failure().error, IoError::kNone);
  }
}

// A run started with standard input closed gets descriptor 0 for the first
// file it opens: that is an open file like any other.
TEST_F(LogFileTest, ALogOnDescriptorZeroIsOpen) {
  WriteThrough("D:\\WARM.TXT", &TextFile::Rewrite);  // the directory's descriptor is kept
  const StdinClosed noInput;
  LogFile log;
  EXPECT_TRUE(log.Open("D:\\VASK.LOG"));
  EXPECT_TRUE(log.IsOpen());
  log.Close();
}

// A run may open and close its log many times over; each log gives its
// descriptor back, whether closed or dropped open.
TEST_F(LogFileTest, ALogGivesItsDescriptorBack) {
  WriteThrough("D:\\WARM.TXT", &TextFile::Rewrite);  // the directory's descriptor is kept
  const int before = OpenDescriptors();
  {
    LogFile log;
    ASSERT_TRUE(log.Open("D:\\VASK.LOG"));
    log.Append("one\r\n");
    log.Close();
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(OpenDescriptors(), before);
    ASSERT_TRUE(log.Open("D:\\VASK.LOG"));  // a closed log opens again
    log.Append("two\r\n");
  }
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_EQ(box.Read("d/vask.log"), "one\r\ntwo\r\n");
}

// A write that worked leaves errno as it was, so an EINTR of an earlier call
// must not make the line go out again. A child appends, bounded in time and in
// the size of what it may write, so a repeat shows without hanging the tests.
TEST_F(LogFileTest, ALineGoesOutOnceWhateverErrnoHeldBefore) {
  const struct {
    const char* name;
    int before;
  } rows[] = {{"nothing", 0}, {"an interrupted call", EINTR}, {"a call that would block", EAGAIN}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(box.Host("d/vask.log"));
    LogFile log;
    ASSERT_TRUE(log.Open("D:\\VASK.LOG"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(10);
      const rlimit size{64, 64};  // room for a dozen lines
      setrlimit(RLIMIT_FSIZE, &size);
      errno = row.before;
      log.Append("one\r\n");
      _exit(errno == row.before ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    log.Close();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(box.Read("d/vask.log"), "one\r\n");
  }
}

// A line the host refuses for good (here the file at the size the process may
// write) is left out: asked again, the host would refuse for ever, and the
// run goes on without its log line. The child is bounded in time as above.
TEST_F(LogFileTest, ALineTheHostRefusesIsLeftOut) {
  box.Write("d/vask.log", "before\r\n");
  LogFile log;
  ASSERT_TRUE(log.Open("D:\\VASK.LOG"));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(10);
    signal(SIGXFSZ, SIG_IGN);  // EFBIG instead of the signal
    const rlimit size{8, 8};   // the file's size now
    setrlimit(RLIMIT_FSIZE, &size);
    log.Append("one\r\n");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  log.Close();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(box.Read("d/vask.log"), "before\r\n");
}

}  // namespace
}  // namespace vask::platform::testing
