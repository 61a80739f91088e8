// The one end of every run, successful or not: EndRun, with its exit code and message.
#pragma once

#include <string>
#include <string_view>

#include "run/exit_code.h"
#include "run/run.h"

namespace vask {

// What EndRun unwinds with; only the entry point catches it.
struct RunEnd {
  ExitCode code;
};

// How a run ends: its exit code and the message EndRun prints (none when empty).
struct RunOutcome {
  ExitCode code;
  std::string_view message;
};

// What standard error tells of an end that the host's last failure can't:
// "vask2: <where>: <what>". Nothing when `where` is empty.
struct EndNote {
  std::string where;
  std::string what;
};

// Closes the run's files, gives back a held busy flag, prints the message (if
// any, cut at 255 characters; for `list -j` as JsonEnd), ends the echo to the
// log, closes the searches and directory handles the run left open, and
// unwinds to the entry point with the code. Standard error gets one line for
// a failure: `note` when it has one, else the host's reason for a file that
// failed (10, 203), the want of memory (71); nothing for a busy node or a
// refusal that the message explains. A log that could not be written is told
// there too, once.
[[noreturn]] void EndRun(Run& run, ExitCode code, std::string_view message,
                         const EndNote& note = {});

// EndRun for a message that names a file or directory: it is printed whole,
// since one cut at 255 characters would name another path.
[[noreturn]] void EndRunNaming(Run& run, ExitCode code, std::string_view message,
                               const EndNote& note = {});

// How `list -j` tells its end, so that every line of its output parses:
// {"error":"<message>","code":<code>}.
std::string JsonEnd(std::string_view message, ExitCode code);

// EndRun for a run that the host gave no more memory ("Not enough memory"),
// once the merge's room is given back, so that the end has some to work with.
[[noreturn]] void EndOutOfMemory(Run& run);

}  // namespace vask
