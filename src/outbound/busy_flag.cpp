// The node's busy flag: taken by one rename that never replaces, given back by a delete.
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

// `holder` is the flag, or the temporary file when a link takes its name.
BusyFlag ReportBusy(Run& run, const std::string& holder) {
  run.log.MarkNextLine(LogMark::Busy);
  PrintLine("Busy flag for node " + run.addressText + " exist.");
  LogBusyFlag(run, holder);
  return BusyFlag::NodeBusy;
}

}  // namespace

BusyFlag TakeBusyFlag(Run& run) {
  const std::string& temporary = JoinInto(run.names.temporary, run.nodeBase, kTemporaryFlagExt);
  const std::string& flag = JoinInto(run.names.flag, run.nodeBase, kBusyExt);
  run.workFile.Assign(temporary);
  run.workFile.OpenKeep();
  // Taken here: a link of the temporary's name is someone else's, like a flag.
  platform::IoError created = platform::IoResult();
  if (created == platform::kLinkHoldsName) return ReportBusy(run, temporary);
  if (created == platform::IoError::kNone) {
    run.workFile.Close();
    // Taken here: this failure ends the run with its own exit code.
    created = platform::IoResult();
  }
  if (created != platform::IoError::kNone) EndRun(run, ExitCode::BusyTempFailure, "Internal error");
  {
    const platform::EndSignalsDeferred deferred;
    platform::Rename(temporary, flag);
    // A refused rename is passed over: the flag's name is taken, the node busy.
    if (platform::IoResult() == platform::IoError::kNone) {
      run.state.busyHeld = true;
      run.state.busyName = flag;
      platform::GuardFile(flag);
      return BusyFlag::Taken;
    }
  }
  run.workFile.Assign(temporary);
  run.workFile.Erase();
  // Gone is passed over: the temporary is shared, another run may have moved it to its own flag.
  const platform::IoError cleanup = platform::IoResult();
  if (cleanup != platform::IoError::kNone && cleanup != platform::IoError::kFileNotFound)
    EndRunNaming(run, ExitCode::FileFailure, "Can't delete file " + temporary);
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
