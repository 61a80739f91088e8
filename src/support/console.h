// Reports on standard output: CR LF line ends, partial lines shown at once.
#pragma once

#include <string_view>

namespace vask {

void Print(std::string_view text);      // no line end; shown at once
void PrintLine(std::string_view text);  // followed by CR LF

}  // namespace vask
