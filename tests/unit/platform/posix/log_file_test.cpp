// The log file: made for the node's group, appended to, never a link followed.
#include "platform/log_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

using LogFileTest = LayerTest;

// Every member of the node's group logs to one file, as far as the umask lets.
TEST_F(LogFileTest, ANewLogIsMadeForTheGroup) {
  const mode_t mask = umask(0);
  umask(mask);
  LogFile log;
  ASSERT_TRUE(log.Open("D:\\VASK.LOG"));
  log.Append("one\r\n");
  log.Close();
  struct stat info;
  ASSERT_EQ(stat(box.Host("d/vask.log").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0660 & ~mask);
  EXPECT_EQ(box.Read("d/vask.log"), "one\r\n");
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

}  // namespace
}  // namespace vask::platform::testing
