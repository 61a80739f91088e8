// The command word, options, file arguments and target address; the usage text.
#pragma once

#include "run/run.h"

namespace vask {

// Returns only for a valid command line. A request for help shows the usage
// text with ExitCode::Success; any other line that breaks the rules shows it with
// ExitCode::WrongCommandLine.
void ParseCommandLine(Run& run);

[[noreturn]] void ShowUsage(Run& run, int code);

// True for --version: the banner alone is the answer.
bool AsksForVersion(const Run& run);

}  // namespace vask
