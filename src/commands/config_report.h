// CONFIG: which configuration file the run read and why, its settings as used, and the checks.
#pragma once

#include "run/end_run.h"
#include "run/run.h"

namespace vask {

// Changes nothing; ends with Refused when a check fails.
RunOutcome ShowConfig(Run& run);

}  // namespace vask
