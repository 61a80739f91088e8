// The busy flag's guard: once the flag is given back, an end signal leaves its
// name to whoever took it next.
#include "outbound/busy_flag.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "platform/host.h"
#include "run/end_run.h"
#include "sandbox.h"

namespace vask {
namespace {

using testing::Sandbox;

constexpr int kFlagNotTaken = 3;

// In a child: takes the node's flag, gives it back by `giveBack`, lets a
// mailer take the node, then gets SIGTERM. How the child ended.
int EndedBy(Sandbox& box, const std::function<void(Run&)>& giveBack) {
  const pid_t child = fork();
  if (child == 0) {
    platform::InstallSignalGuard();
    Run run = box.MakeRun({});
    run.nodeBase = "D:\\OUT\\0159004a";
    if (TakeBusyFlag(run) != BusyFlag::Taken) _exit(kFlagNotTaken);
    box.RunStep([&] { giveBack(run); });
    box.WriteFile("d/out/0159004a.bsy", "4242\n");
    raise(SIGTERM);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(BusyFlagGuard, AnEndSignalAfterTheFlagWentBackLeavesTheMailersFlag) {
  struct Row {
    const char* name;
    std::function<void(vask::Run&)> giveBack;
  } rows[] = {
      {"given back by the command", [](vask::Run& run) { ReleaseBusyFlag(run); }},
      {"given back at the run's end",
       [](vask::Run& run) { EndRun(run, ExitCode::FileFailure, "Can't open file X"); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    box.MakeDir("d/out");
    EXPECT_EQ(EndedBy(box, row.giveBack), SIGTERM);
    EXPECT_TRUE(box.Exists("d/out/0159004a.bsy"));
  }
}

}  // namespace
}  // namespace vask
