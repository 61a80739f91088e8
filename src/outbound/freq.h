// FREQ: request lines with their passwords, mirrored into the backup.
#pragma once

#include "run/run.h"

namespace vask {

void RequestFiles(Run& run);

}  // namespace vask
