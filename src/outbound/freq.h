// FREQ: request lines with their passwords, mirrored into the backup.
#pragma once

#include "run/run.h"

namespace vask {

// How the backup takes this run's lines, when Recover is on.
enum class BackupStart {
  Continue,  // after the lines it holds
  Fresh,     // in place of them: the requests it describes were served
};

void RequestFiles(Run& run, BackupStart start = BackupStart::Continue);

}  // namespace vask
