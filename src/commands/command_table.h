// The commands: each one's word, the shape of its arguments and its action, in one table.
#pragma once

#include <string_view>

#include "run/end_run.h"
#include "run/run.h"

namespace vask {

// What may follow a command's word on the command line.
enum class ArgumentShape {
  Nothing,            // no argument at all
  Names,              // options and names, at least one argument
  Target,             // options, then the target address
  FilesAndTarget,     // options and at least one file, then the target address
  RequestsAndTarget,  // as FilesAndTarget, each file a request line: no line break in one
  OptionalTarget,     // options, and at most one more argument: the target address
  HoursAndTarget,     // options and a number of hours, then the target address
  OptionsOnly,        // options and nothing else
};

// Which option letters a command takes.
enum class OptionSet {
  Transfer,  // the flavours C, D, F, H, I and N, R, B
  BusyOnly,  // B alone: a command that takes the flag but writes no flavour
  ListForm,  // J alone: the report as JSON
  None,      // no option at all
};

struct CommandRow {
  std::string_view word;  // upper case
  ArgumentShape arguments;
  OptionSet options;
  // Carries the command out on a parsed command line; returns how the run ends.
  RunOutcome (*action)(Run& run);
};

// The row of an upper-cased command word; nullptr when no command has it.
const CommandRow* FindCommand(std::string_view word);

}  // namespace vask
