// One run of Vask, from the banner to its exit code.
#include "driver/entry.h"

#include <new>

#include "commands/command_table.h"
#include "config/read_config.h"
#include "driver/banner.h"
#include "driver/command_line.h"
#include "platform/host.h"
#include "run/end_run.h"
#include "run/exit_code.h"
#include "support/console.h"

namespace vask {

namespace {

[[noreturn]] void Execute(Run& run) {
  // Its failures too come as JSON, the configuration's among them.
  if (AnswersInJson(run)) {
    run.state.listForm = ListForm::Json;
  } else {
    ShowBanner();
  }
  EchoTo(&run.log);
  // Asked before any configuration, so a packager's check needs no node.
  if (AsksForVersion(run)) EndRun(run, ExitCode::Success, "");
  ReadConfig(run);
  platform::GuardNodeTree(run.settings.outboundDir);
  run.log.Open(OnlyReports(run) ? std::string() : run.settings.logFile);
  const CommandRow& command = ParseCommandLine(run);
  const RunOutcome outcome = command.action(run);
  EndRun(run, outcome.code, outcome.message);
}

// "vask2 poll 10": the program's name and the arguments as given.
std::string CommandLineText(const std::vector<std::string>& args) {
  const std::string& self = args.at(0);
  std::string text = self.substr(self.find_last_of(":\\") + 1);
  for (size_t i = 1; i < args.size(); ++i) text += " " + args[i];
  return text;
}

// What is left of a run that ran out of memory: whatever allocation failed
// is unwound, and the end needs a little of its own.
int EndShortOfMemory(Run& run) {
  try {
    EndOutOfMemory(run);
  } catch (const RunEnd& end) {
    return static_cast<int>(end.code);
  } catch (const std::bad_alloc&) {
    return static_cast<int>(ExitCode::OutOfMemory);
  }
}

}  // namespace

int RunVask(std::vector<std::string> args) {
  Run run(std::move(args));
  try {
    run.log.Add(LogMark::Run, CommandLineText(run.args));
    Execute(run);
  } catch (const RunEnd& end) {
    return static_cast<int>(end.code);
  } catch (const std::bad_alloc&) {
    return EndShortOfMemory(run);
  }
}

}  // namespace vask
