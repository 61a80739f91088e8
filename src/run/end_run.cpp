// The end of a run: files closed, busy flag given back, message, exit code.
#include "run/end_run.h"

#include "platform/failure_text.h"
#include "platform/host.h"
#include "run/exit_code.h"
#include "support/console.h"
#include "support/json_text.h"
#include "support/text.h"

namespace vask {

std::string JsonEnd(std::string_view message, ExitCode code) {
  return "{\"error\":" + JsonString(message) +
         ",\"code\":" + std::to_string(static_cast<int>(code)) + "}";
}

namespace {

void CloseQuietly(platform::TextFile& file) {
  if (file.IsOpen()) file.Close();
  // Passed over: the run ends anyway, with the code and message it was given.
  platform::IoResult();
}

bool FailedAtTheHost(ExitCode code) {
  return code == ExitCode::FileFailure || code == ExitCode::BusyTempFailure;
}

// The message tells what failed; the log also tells where on the host and why.
void LogEnd(Run& run, const std::string& why, ExitCode code) {
  if (!why.empty()) run.log.Add(LogMark::Failure, why);
  run.log.Add(LogMark::Run, "exit code " + std::to_string(static_cast<int>(code)));
  run.log.Finish();
}

[[noreturn]] void End(Run& run, ExitCode code, std::string_view message) {
  // Taken first: the clean-up below makes calls of its own.
  const std::string why = FailedAtTheHost(code) ? platform::DescribeLastFailure() : std::string();
  // A flag that can't be made is a fault of this machine, not a busy node: the
  // operator is told where and why, even when the log can't be written.
  const std::string line = code == ExitCode::BusyTempFailure
                               ? platform::LastFailureLine("making the busy flag " + run.names.flag)
                               : std::string();
  CloseQuietly(run.workFile);
  // Nothing of a request backup may stay in limbo after the run.
  CloseQuietly(run.backupFile);
  CloseQuietly(run.mergeSource);
  CloseQuietly(run.mergeTarget);
  if (run.state.busyHeld) {
    const platform::EndSignalsDeferred deferred;
    platform::UnguardFile();
    platform::TextFile flag;
    flag.Assign(run.state.busyName);
    flag.Erase();
    // Passed over: a flag that can't be deleted stays for UNLOCK to judge.
    platform::IoResult();
    run.state.busyHeld = false;
    run.state.busyName.clear();
  }
  // A configuration that failed may still have named the log.
  run.log.Open(run.settings.logFile);
  if (!message.empty()) {
    if (code != ExitCode::Success) run.log.MarkNextLine(LogMark::Failure);
    PrintLine(run.state.listForm == ListForm::Json ? JsonEnd(message, code) : std::string(message));
  }
  LogEnd(run, why, code);
  platform::WriteStderr(line);
  EchoTo(nullptr);
  platform::CloseAllSearches();
  platform::ReleaseDirHandles();
  throw RunEnd{code};
}

}  // namespace

// A message is a text like any other: at most 255 characters.
void EndRun(Run& run, ExitCode code, std::string_view message) {
  End(run, code, message.substr(0, kMaxText));
}

void EndRunNaming(Run& run, ExitCode code, std::string_view message) { End(run, code, message); }

void EndOutOfMemory(Run& run) {
  run.mergeLines.Clear();
  EndRun(run, ExitCode::OutOfMemory, "Not enough memory");
}

}  // namespace vask
