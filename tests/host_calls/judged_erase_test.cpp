// UNLOCK's delete of a flag judged stale, which it moved aside first: the host failing its last
// look at the moved flag is a failure with the host's reason, never a success and never a
// silent one, and the flag goes back.
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "host_calls.h"
#include "sandbox.h"

namespace vask {
namespace {

using testing::Sandbox;
using testing::host_calls::Armed;
using testing::host_calls::HookScope;

constexpr const char* kFlag = "d/out/01590043.bsy";

// Where UNLOCK moves the flag to judge it.
std::string Aside() { return "01590043." + std::to_string(getpid()) + "-old"; }

// A flag of a process that does not run, an hour old: UNLOCK removes it.
void WriteStaleFlag(const Sandbox& box) {
  box.WriteFile("c/work/vask.cfg", "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nLOG=C:\\vask.log\r\n");
  box.WriteFile(kFlag, "999999999\n");
  const timeval old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimes(box.Host(kFlag).c_str(), old), 0);
}

// Stats of the moved flag by name in one whole run, counted; the one numbered `failing` fails
// with EIO.
int StatsOfTheFlag(Sandbox& box, int failing, int* code) {
  int stats = 0;
  const std::string aside = Aside();
  Armed().fstatat = [&](const char* name) { return name == aside && ++stats == failing ? EIO : 0; };
  *code = box.RunVask({"unlock", "67"});
  return stats;
}

TEST(JudgedErase, AFailedLastLookBeforeTheDeleteIsLoggedWithItsReason) {
  HookScope scope;
  int code = 0;
  int last = 0;
  {
    Sandbox box;
    WriteStaleFlag(box);
    last = StatsOfTheFlag(box, 0, &code);
    ASSERT_EQ(code, 0) << box.Output();
    ASSERT_FALSE(box.Exists(kFlag));
  }
  Sandbox box;
  WriteStaleFlag(box);
  StatsOfTheFlag(box, last, &code);  // the look just before the unlink
  EXPECT_EQ(code, 10) << box.Output();
  EXPECT_NE(box.Output().find("Can't delete file D:\\out\\01590043.bsy"), std::string::npos)
      << box.Output();
  EXPECT_TRUE(box.Exists(kFlag));
  const std::string log = box.ReadFile("c/vask.log");
  EXPECT_NE(log.find(Aside() + "): Input/output error"), std::string::npos) << log;
  EXPECT_FALSE(box.Exists("d/out/" + Aside()));
}

}  // namespace
}  // namespace vask
