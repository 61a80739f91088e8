// The node's busy flag: made whole under its name, never replacing one, given back by a delete.
#include "outbound/busy_flag.h"

#include "address/node_names.h"
#include "outbound/flag_holder.h"
#include "platform/file_facts.h"
#include "platform/host.h"
#include "platform/io_error.h"
#include "platform/text_file.h"
#include "run/end_run.h"
#include "run/exit_code.h"
#include "run/file_services.h"
#include "support/console.h"
#include "support/text.h"

namespace vask {

namespace {

std::string HolderText(const FlagHolder& holder) {
  if (!holder.pid) return "no process named in it";
  std::string text = "process " + std::to_string(*holder.pid);
  switch (holder.state) {
    case platform::ProcessState::kRunning:
      return text + ", running";
    case platform::ProcessState::kGone:
      return text + ", not running: the flag is stale";
    case platform::ProcessState::kUnknown:
      break;
  }
  return text;
}

// Who holds the node: the flag's host path, its age and the process in it.
void LogBusyFlag(Run& run, const std::string& flag) {
  const LoggedFlag seen = LookAtFlagForLog(flag);
  std::string text = "busy flag " + flag;
  if (!seen.hostPath.empty()) text += " (" + seen.hostPath + ")";
  if (!seen.holder) {
    run.log.Add(LogMark::Busy, text + ": gone already, or no plain file");
    return;
  }
  text += ", " + AgeText(seen.holder->age) + " old, " + HolderText(*seen.holder);
  run.log.Add(LogMark::Busy, text);
}

BusyFlag ReportBusy(Run& run, const std::string& flag) {
  run.log.MarkNextLine(LogMark::Busy);
  PrintLine("Busy flag for node " + run.addressText + " exist.");
  LogBusyFlag(run, flag);
  return BusyFlag::NodeBusy;
}

}  // namespace

BusyFlag TakeBusyFlag(Run& run) {
  const std::string& flag = JoinInto(run.names.flag, run.nodeBase, kBusyExt);
  platform::FlagMade made;
  {
    const platform::EndSignalsDeferred deferred;
    made = platform::MakeFlag(flag);
    if (made == platform::FlagMade::kMade) {
      run.state.busyHeld = true;
      run.state.busyName = flag;
      platform::GuardFile(flag);
      return BusyFlag::Taken;
    }
  }
  // A directory that can't take the flag is no busy node: its failure is told.
  if (made == platform::FlagMade::kNoTemporary) {
    EndRun(run, ExitCode::BusyTempFailure, "Internal error");
  }
  return ReportBusy(run, flag);
}

void ReleaseBusyFlag(Run& run) {
  {
    // Unguarded first: once deleted, the name may be another run's flag.
    const platform::EndSignalsDeferred deferred;
    platform::UnguardFile();
    DeleteChecked(run, run.workFile, run.state.busyName);
  }
  run.state.busyHeld = false;
  run.state.busyName.clear();
}

}  // namespace vask
