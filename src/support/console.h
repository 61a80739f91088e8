// Reports on standard output: CR LF line ends, partial lines shown at once.
#pragma once

#include <string_view>

namespace vask {

class RunLog;

void Print(std::string_view text);      // no line end; shown at once
void PrintLine(std::string_view text);  // followed by CR LF

// The run's log sees every byte printed from now on; nullptr ends that.
void EchoTo(RunLog* log);

}  // namespace vask
