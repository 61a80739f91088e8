// The end of a run: files closed, busy flag given back, message, exit code.
#include "run/end_run.h"

#include "platform/failure_text.h"
#include "platform/host.h"
#include "run/exit_code.h"
#include "run/failure_doing.h"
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

std::string NoteLine(const EndNote& note) {
  return "vask2: " + note.where + ": " + note.what + "\n";
}

// A name may hold any byte but NUL: the line stays one line, as the log's do.
std::string OneLine(std::string_view line) {
  if (line.empty()) return {};
  return CaretNotation(line.substr(0, line.size() - 1)) + "\n";
}

// One line for standard error, taken before the clean-up makes calls of its own.
std::string StderrLine(const Run& run, ExitCode code, std::string_view message,
                       const EndNote& note) {
  if (!note.where.empty()) return NoteLine(note);
  switch (code) {
    case ExitCode::FileFailure: {
      std::string line = platform::LastFailureLine(DoingOf(message));
      return line.empty() ? "vask2: " + std::string(message) + "\n" : line;
    }
    case ExitCode::BusyTempFailure:
      // A flag that can't be made is a fault of this machine, not a busy node.
      return platform::LastFailureLine("making the busy flag " + run.names.flag);
    case ExitCode::OutOfMemory:
      return "vask2: out of memory (the host gave the run no more)\n";
    default:
      // A busy node is no failure; the other refusals say why in their message
      // or in their note.
      return {};
  }
}

// A log that can't be written is told once, whatever the run's end.
std::string LogLine(const Run& run) {
  return platform::FailureLine(run.log.Failure(), "writing the log");
}

// The message tells what failed; the log also tells where on the host and why.
void LogEnd(Run& run, const std::string& why, ExitCode code) {
  if (!why.empty()) run.log.Add(LogMark::Failure, why);
  run.log.Add(LogMark::Run, "exit code " + std::to_string(static_cast<int>(code)));
  run.log.Finish();
}

[[noreturn]] void End(Run& run, ExitCode code, std::string_view message, const EndNote& note) {
  // Taken first: the clean-up below makes calls of its own.
  const std::string why = FailedAtTheHost(code) ? platform::DescribeLastFailure() : std::string();
  // Told even when the log can't be written: the operator sees where and why.
  const std::string line = OneLine(StderrLine(run, code, message, note));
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
  platform::WriteStderr(OneLine(LogLine(run)));
  EchoTo(nullptr);
  platform::CloseAllSearches();
  platform::ReleaseDirHandles();
  throw RunEnd{code};
}

}  // namespace

// A message is a text like any other: at most 255 characters.
void EndRun(Run& run, ExitCode code, std::string_view message, const EndNote& note) {
  End(run, code, message.substr(0, kMaxText), note);
}

void EndRunNaming(Run& run, ExitCode code, std::string_view message, const EndNote& note) {
  End(run, code, message, note);
}

void EndOutOfMemory(Run& run) {
  run.mergeLines.Clear();
  EndRun(run, ExitCode::OutOfMemory, "Not enough memory");
}

}  // namespace vask
