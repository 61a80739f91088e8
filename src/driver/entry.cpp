// One run of Vask, from the banner to its exit code.
#include "driver/entry.h"

#include "address/node_base.h"
#include "config/read_config.h"
#include "driver/banner.h"
#include "driver/command_line.h"
#include "driver/exit_codes.h"
#include "driver/fail.h"
#include "outbound/busy_flag.h"
#include "outbound/freq.h"
#include "outbound/kill.h"
#include "outbound/poll.h"
#include "outbound/send.h"
#include "platform/host.h"
#include "recovery/lookup.h"
#include "recovery/walk.h"

namespace vask {

namespace {

[[noreturn]] void RunRecovery(Run& run, WalkKind kind) {
  if (!run.settings.recover) Fail(run, "Recover is disabled in config", 5);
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
  // Asked before any configuration, so a packager's check needs no node.
  if (AsksForVersion(run)) Fail(run, "", kExitDone);
  ReadConfig(run);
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
  if (guarded && TakeBusyFlag(run)) Fail(run, "", 5);
  PerformAction(run);
  if (guarded) ReleaseBusyFlag(run);
  Fail(run, "", 0);
}

}  // namespace

int RunVask(std::vector<std::string> args) {
  Run run(std::move(args));
  try {
    Execute(run);
  } catch (const RunEnd& end) {
    host::CloseAllSearches();
    host::ReleaseDirHandles();
    return end.code;
  }
}

}  // namespace vask
