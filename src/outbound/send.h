// SEND: a flow line for every file that the file arguments name.
#pragma once

#include <string>
#include <string_view>

#include "run/run.h"

namespace vask {

void SendFiles(Run& run);

}  // namespace vask
