// A host directory that a DOS path led to, as the layer keeps it for the run.
#pragma once

#include <string>

#include "platform/dos/dos_path.h"

namespace vask::platform {

// A directory that a DOS path led to: its host path and stored components.
struct WalkedDir {
  std::string host;
  DirComponents stored;
};

}  // namespace vask::platform
