// One run of Vask, from the banner to its exit code.
#include "driver/entry.h"

#include "address/node_base.h"
#include "commands/addr.h"
#include "config/read_config.h"
#include "driver/banner.h"
#include "driver/command_line.h"
#include "outbound/busy_flag.h"
#include "outbound/freq.h"
#include "outbound/kill.h"
#include "outbound/poll.h"
#include "outbound/send.h"
#include "platform/host.h"
#include "recovery/walk.h"
#include "run/end_run.h"
#include "run/exit_code.h"
#include "support/console.h"

namespace vask {

namespace {

[[noreturn]] void RunRecovery(Run& run, WalkKind kind) {
  if (!run.settings.recover) EndRun(run, ExitCode::Refused, "Recover is disabled in config");
  WalkOutbound(run, kind);
}

void PerformAction(Run& run) {
  switch (run.state.cmd) {
    case Command::Freq:
      RequestFiles(run);
      break;
    case Command::Send:
      SendFiles(run);
      break;
    case Command::Poll:
      CreatePoll(run);
      break;
    case Command::Kill:
      KillFiles(run);
      break;
    default:
      break;
  }
}

[[noreturn]] void Execute(Run& run) {
  ShowBanner();
  EchoTo(&run.log);
  // Asked before any configuration, so a packager's check needs no node.
  if (AsksForVersion(run)) EndRun(run, ExitCode::Success, "");
  ReadConfig(run);
  run.log.Open(run.settings.logFile);
  ParseCommandLine(run);
  switch (run.state.cmd) {
    case Command::Addr:
      LookupAddresses(run);
    case Command::Rest:
      RunRecovery(run, WalkKind::Rest);
    case Command::Back:
      RunRecovery(run, WalkKind::Back);
    default:
      break;
  }
  BuildNodeBase(run);
  const bool guarded = run.settings.useBusy;
  if (guarded && TakeBusyFlag(run)) EndRun(run, ExitCode::Refused, "");
  PerformAction(run);
  if (guarded) ReleaseBusyFlag(run);
  EndRun(run, ExitCode::Success, "");
}

// "vask2 poll 10": the program's name and the arguments as given.
std::string CommandLineText(const std::vector<std::string>& args) {
  const std::string& self = args.at(0);
  std::string text = self.substr(self.find_last_of(":\\") + 1);
  for (size_t i = 1; i < args.size(); ++i) text += " " + args[i];
  return text;
}

}  // namespace

int RunVask(std::vector<std::string> args) {
  Run run(std::move(args));
  run.log.Add(LogMark::Run, CommandLineText(run.args));
  try {
    Execute(run);
  } catch (const RunEnd& end) {
    EchoTo(nullptr);
    platform::CloseAllSearches();
    platform::ReleaseDirHandles();
    return end.code;
  }
}

}  // namespace vask
