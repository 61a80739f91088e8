// The current drive and the current directory of every drive, kept in the process.
#include "platform/host.h"
#include "platform/io_error.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {

// Keeps the current drive and one directory per drive in the shared LayerState, so these calls
// never change the host process's own directory. The setters check first and hold an error on
// failure, leaving drive and directories as they were.
char CurrentDrive() { return Layer().currentDrive; }

std::string CurrentDir(char drive) {
  // Anything but a drive letter selects the current drive; 'd' is looked up as 'D'.
  const char letter = IsDriveLetter(drive) ? UpperAscii(drive) : Layer().currentDrive;
  return DirText(letter, Layer().currentDirs[DriveIndex(letter)]);
}

void SetCurrentDrive(char drive) {
  NoteCall(std::string(1, drive) + ":");
  if (!Layer().drives.Root(drive)) {
    HoldError(IoError::kInvalidDrive);
    return;
  }
  Layer().lastParent.dir = nullptr;  // relative paths now start elsewhere
  Layer().currentDrive = UpperAscii(drive);
}

void SetCurrentDir(std::string_view path) {
  BeginCall();
  NoteCall(path);
  const std::optional<DosPath> parsed = ParseInLayer(path);
  if (!parsed) {
    HoldError(IoError::kPathNotFound);
    return;
  }
  const HostDir dir = LocateDir(parsed->drive, WholeDir(*parsed));
  if (dir.error != IoError::kNone) {
    HoldError(dir.error);
    return;
  }
  LayerState& layer = Layer();
  layer.lastParent.dir = nullptr;  // relative paths now start elsewhere
  layer.currentDrive = parsed->drive;
  layer.currentDirs[DriveIndex(parsed->drive)] = layer.dirs.StoredBelow(*dir.dir, parsed->drive);
}

}  // namespace vask::platform
