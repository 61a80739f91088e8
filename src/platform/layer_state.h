// The process-wide state of the layer: drives, current directories, the name index.
#pragma once

#include <string>

#include "platform/dir_index.h"
#include "platform/dos_path.h"
#include "platform/drive_map.h"

namespace vask::host {

struct LayerState {
  DriveMap drives = ParseDriveMap(std::nullopt);
  char currentDrive = 'C';
  DriveDirs currentDirs;
  DirIndex index;
  std::string exePath;
};

LayerState& Layer();

// Closes every open search; Start uses it.
void CloseAllSearches();

}  // namespace vask::host
