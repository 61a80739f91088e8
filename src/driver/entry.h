// One run of Vask, from the banner to its exit code.
#pragma once

#include <string>
#include <vector>

namespace vask {

// args[0] is the program's own file as a DOS path. Returns the exit code.
int RunVask(std::vector<std::string> args);

}  // namespace vask
