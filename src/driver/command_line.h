// The command word, options, file arguments and target address; the usage text.
#pragma once

#include "commands/command_table.h"
#include "run/run.h"

namespace vask {

// The command of a valid command line, with run.state and the target set. A
// request for help shows the usage text with ExitCode::Success; any other line
// that breaks the rules shows it with ExitCode::WrongCommandLine.
const CommandRow& ParseCommandLine(Run& run);

[[noreturn]] void ShowUsage(Run& run, ExitCode code);

// True for --version: the banner alone is the answer.
bool AsksForVersion(const Run& run);

// `list -j` prints JSON Lines alone, `config -j` one JSON object: no banner before them.
bool AnswersInJson(const Run& run);

// CONFIG only reports: it writes no log.
bool OnlyReports(const Run& run);

}  // namespace vask
