// An end signal takes the guarded file with it, whichever file that is.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

class EndSignalsTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    box.MakeDirs("d/OUT");
  }

  // Runs `guard` in a child process that then gets SIGTERM; how it ended.
  static int EndedBy(const std::function<void()>& guard) {
    const pid_t child = fork();
    if (child == 0) {
      InstallSignalGuard();
      guard();
      raise(SIGTERM);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
};

TEST_F(EndSignalsTest, TheGuardedFileGoesWithTheProcess) {
  struct Row {
    const char* name;
    std::function<void()> guard;
    std::vector<std::string> names;  // of d/OUT afterwards
  };
  const Row rows[] = {
      {"the file just renamed",
       [] {
         Rename("D:\\OUT\\x.$$$", "D:\\OUT\\0159004a.bsy");
         GuardFile("D:\\OUT\\0159004a.bsy");
       },
       {"0159004b.bsy"}},
      {"the file just renamed, named in another case",
       [] {
         Rename("D:\\OUT\\x.$$$", "D:\\OUT\\0159004a.bsy");
         GuardFile("D:\\OUT\\0159004A.BSY");
       },
       {"0159004b.bsy"}},
      {"a file with no rename before", [] { GuardFile("D:\\OUT\\0159004B.BSY"); }, {"x.$$$"}},
      {"another file than the one just renamed",
       [] {
         Rename("D:\\OUT\\x.$$$", "D:\\OUT\\0159004a.bsy");
         GuardFile("D:\\OUT\\0159004b.bsy");
       },
       {"0159004a.bsy"}},
      {"a guard given up",
       [] {
         GuardFile("D:\\OUT\\0159004b.bsy");
         UnguardFile();
       },
       {"0159004b.bsy", "x.$$$"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    box.Write("d/OUT/x.$$$", "");
    box.Write("d/OUT/0159004b.bsy", "");
    std::filesystem::remove(box.Host("d/OUT/0159004a.bsy"));
    EXPECT_EQ(EndedBy(row.guard), SIGTERM);
    EXPECT_EQ(box.Names("d/OUT"), row.names);
  }
}

}  // namespace
}  // namespace vask::platform::testing
