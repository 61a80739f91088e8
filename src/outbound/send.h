// SEND: a flow line for every file that the file arguments name.
#pragma once

#include <string>
#include <string_view>

#include "run/run.h"

namespace vask {

// The directory as an absolute path with its drive, ending in one "\".
std::string AbsoluteDir(std::string_view dir);

void SendFiles(Run& run);

}  // namespace vask
