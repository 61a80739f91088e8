// An end signal takes the guarded file with it, whichever file that is.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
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

  // Runs `body` in a child process; the signal that ended it, 0 when it ran to its end.
  static int EndedBy(const std::function<void()>& body) {
    const pid_t child = fork();
    if (child == 0) {
      // No core files; a child that hangs ends by SIGALRM.
      const rlimit none{0, 0};
      setrlimit(RLIMIT_CORE, &none);
      alarm(10);
      InstallSignalGuard();
      body();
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
      {"the flag just made",
       [] {
         MakeFlag("D:\\OUT\\0159004a.bsy");
         GuardFile("D:\\OUT\\0159004a.bsy");
       },
       {"0159004b.bsy", "x.$$$"}},
      {"the file renamed before a flag was made",
       [] {
         Rename("D:\\OUT\\x.$$$", "D:\\OUT\\0159004a.bsy");
         MakeFlag("D:\\OUT\\0159004c.bsy");
         GuardFile("D:\\OUT\\0159004a.bsy");
       },
       {"0159004b.bsy", "0159004c.bsy"}},
      {"another file than the one just renamed",
       [] {
         Rename("D:\\OUT\\x.$$$", "D:\\OUT\\0159004a.bsy");
         GuardFile("D:\\OUT\\0159004b.bsy");
       },
       {"0159004a.bsy"}},
      {"an empty name just after a rename",
       [] {
         Rename("D:\\OUT\\x.$$$", "D:\\OUT\\0159004a.bsy");
         GuardFile("");
       },
       {"0159004a.bsy", "0159004b.bsy"}},
      {"a guard given up",
       [] {
         GuardFile("D:\\OUT\\0159004b.bsy");
         UnguardFile();
       },
       {"0159004b.bsy", "x.$$$"}},
      {"a file not there, after another was guarded",
       [] {
         GuardFile("D:\\OUT\\0159004b.bsy");
         GuardFile("D:\\OUT\\0159004c.bsy");
       },
       {"0159004b.bsy", "x.$$$"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    box.Write("d/OUT/x.$$$", "");
    box.Write("d/OUT/0159004b.bsy", "");
    std::filesystem::remove(box.Host("d/OUT/0159004a.bsy"));
    std::filesystem::remove(box.Host("d/OUT/0159004c.bsy"));
    EXPECT_EQ(EndedBy([&] {
                row.guard();
                raise(SIGTERM);
              }),
              SIGTERM);
    EXPECT_EQ(box.Names("d/OUT"), row.names);
  }
}

// A signal that comes while the end signals wait ends the process when the
// outermost wait is over, and takes the guarded file with it; never sooner.
// Each step the child gets through leaves a file of its name.
TEST_F(EndSignalsTest, ASignalThatWaitedEndsTheProcessWhenTheWaitIsOver) {
  struct Row {
    const char* name;
    std::function<void()> run;
    int endedBy;                     // 0: ran to its end
    std::vector<std::string> names;  // of d/OUT afterwards
  };
  const auto step = [this](const char* name) { box.Write(std::string("d/OUT/") + name, ""); };
  const Row rows[] = {
      {"a signal during a wait",
       [&] {
         {
           const EndSignalsDeferred deferred;
           raise(SIGTERM);
           step("waited");
         }
         step("after");
       },
       SIGTERM,
       {"waited", "x.$$$"}},
      {"a signal during a wait within a wait",
       [&] {
         {
           const EndSignalsDeferred outer;
           {
             const EndSignalsDeferred inner;
             raise(SIGINT);
             step("inner");
           }
           step("outer");
         }
         step("after");
       },
       SIGINT,
       {"inner", "outer", "x.$$$"}},
      {"a wait with no signal",
       [&] {
         {
           const EndSignalsDeferred deferred;
           step("waited");
         }
         step("after");
       },
       0,
       {"0159004b.bsy", "after", "waited", "x.$$$"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(box.Host("d/OUT"));
    box.MakeDirs("d/OUT");
    box.Write("d/OUT/x.$$$", "");
    box.Write("d/OUT/0159004b.bsy", "");
    EXPECT_EQ(EndedBy([&] {
                GuardFile("D:\\OUT\\0159004B.BSY");
                row.run();
              }),
              row.endedBy);
    EXPECT_EQ(box.Names("d/OUT"), row.names);
  }
}

// Every signal whose default action ends the process takes the guarded file with it and
// then ends the process by that signal, also while the end signals wait; a fault of the
// process's own can't wait, as its instruction would only fail again.
TEST_F(EndSignalsTest, EveryEndSignalTakesTheGuardedFile) {
  struct Row {
    std::string name;
    int signal;
    bool deferred;
    bool fault;  // raised by the kernel for a bad access, not sent
  };
  std::vector<Row> rows;
  for (const int signal : {SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT,
                           SIGTRAP, SIGSYS, SIGXCPU, SIGBUS, SIGSEGV, SIGFPE, SIGILL, SIGABRT}) {
    rows.push_back({strsignal(signal), signal, false, false});
    rows.push_back({std::string(strsignal(signal)) + ", waited", signal, true, false});
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    rows.push_back({"real-time " + std::to_string(signal), signal, false, false});
  }
  rows.push_back({"a bad access while the signals wait", SIGSEGV, true, true});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    box.Write("d/OUT/0159004b.bsy", "");
    EXPECT_EQ(EndedBy([&] {
                GuardFile("D:\\OUT\\0159004B.BSY");
                std::optional<EndSignalsDeferred> deferred;
                if (row.deferred) deferred.emplace();
                if (row.fault) {
                  // Read through a volatile, so no compiler sees the address.
                  volatile uintptr_t unmapped = 8;
                  *reinterpret_cast<volatile int*>(unmapped) = 0;
                } else {
                  raise(row.signal);
                }
                deferred.reset();
                box.Write("d/OUT/survived", "");
              }),
              row.signal);
    EXPECT_EQ(box.Names("d/OUT"), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace vask::platform::testing
