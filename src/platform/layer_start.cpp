// Starting the layer from an Environment, and reading that Environment from the process.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dir_handles.h"
#include "platform/host.h"
#include "platform/io_error.h"
#include "platform/layer_state.h"

namespace vask::host {
namespace {

// Reads the process's surroundings into an Environment and rebuilds the one shared layer state
// from such a record. Both host queries start with a 256-byte buffer and double it until the
// answer fits; on failure they give an empty string, which no drive holds. Start sets the drive
// map that path resolution relies on, so it has to run first.
std::string HostWorkingDirectory() {
  std::string buffer(256, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};  // no drive holds it then
    buffer.resize(buffer.size() * 2);
  }
  return buffer.c_str();
}

std::string ExecutablePath() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    // readlink cuts silently and writes no NUL, so a length of 256 in a 256-byte buffer may be a
    // cut path and is read again with 512.
    if (static_cast<size_t>(length) < buffer.size()) return buffer.substr(0, length);
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

LayerState& Layer() {
  static LayerState state;
  return state;
}

Environment EnvironmentOfProcess() {
  Environment env;
  if (const char* drives = std::getenv("VASK_DRIVES")) env.drives = drives;
  env.hostCwd = HostWorkingDirectory();
  env.exePath = ExecutablePath();
  return env;
}

void Start(const Environment& env) {
  CloseAllSearches();
  CloseDirHandles();
  ClearPendingError();
  LayerState& layer = Layer();
  // Walked directories go with the rest of the old state, since they were found through the old
  // drive map.
  layer = LayerState{};
  layer.drives = ParseDriveMap(env.drives);
  layer.exePath = env.exePath;
  if (std::optional<DrivePlace> place = DriveHolding(layer.drives, env.hostCwd)) {
    layer.currentDrive = place->drive;
    layer.currentDirs[DriveIndex(place->drive)] = std::move(place->rest);
  }
}

std::string ProgramPath() {
  const std::string& exe = Layer().exePath;
  if (const std::optional<DrivePlace> place = DriveHolding(Layer().drives, exe)) {
    return DirText(place->drive, place->rest);
  }
  // Without a slash, npos + 1 wraps to 0 and the whole text is returned.
  return exe.substr(exe.rfind('/') + 1);
}

}  // namespace vask::host
