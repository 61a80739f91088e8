// Starting the layer from an Environment, and reading that Environment from the process.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/host.h"
#include "platform/posix/dir_handles.h"
#include "platform/posix/dir_listing.h"
#include "platform/posix/layer_state.h"
#include "platform/posix/terminal_charset.h"

namespace vask::platform {
namespace {

std::string HostWorkingDirectory() {
  std::string buffer(256, '\0');
  // getcwd fails with ERANGE while the path and its terminator don't fit, so the buffer doubles
  // until they do.
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};  // no drive holds it then
    buffer.resize(buffer.size() * 2);
  }
  // Going through c_str() ends the string at the terminator; returning the buffer itself would
  // keep its padding of zero bytes.
  return buffer.c_str();
}

std::string ExecutablePath() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    // readlink cuts a long target without an error and adds no terminator. A result that fills the
    // buffer may be cut, so 256 bytes in a buffer of 256 lead to another try with 512.
    if (static_cast<size_t>(length) < buffer.size()) return buffer.substr(0, length);
    buffer.resize(buffer.size() * 2);
  }
}

// Set by the build to the installed vask.cfg.
#ifndef VASK_SYSTEM_CONFIG
#define VASK_SYSTEM_CONFIG "/usr/local/etc/vask2/vask.cfg"
#endif

std::optional<std::string> NamedConfig(const std::string& hostCwd) {
  const char* named = std::getenv("VASK_CONFIG");
  if (named == nullptr || *named == '\0') return std::nullopt;
  // A relative name counts from the directory the process started in: `etc/a.cfg` under `/home/x`
  // becomes `/home/x/etc/a.cfg`.
  if (*named == '/') return named;
  return hostCwd + "/" + named;
}

// A host path as a DOS path through the drive map; empty when no drive holds it.
std::string DosPathOf(const std::string& hostPath) {
  if (hostPath.empty()) return {};
  std::optional<DrivePlace> place = DriveHolding(Layer().drives, hostPath);
  // With no components left the path is the drive's root, which has no file name to split off.
  if (!place || place->rest.empty()) return {};
  const std::string name = place->rest.back();
  place->rest.pop_back();
  std::string dir = DirText(place->drive, place->rest);
  if (dir.back() != '\\') dir += '\\';
  return dir + name;
}

}  // namespace

LayerState& MakeLayer() {
  static LayerState state;
  madeLayer = &state;
  return state;
}

Environment EnvironmentOfProcess() {
  Environment env;
  if (const char* drives = std::getenv("VASK_DRIVES")) env.drives = drives;
  env.hostCwd = HostWorkingDirectory();
  env.exePath = ExecutablePath();
  env.namedConfig = NamedConfig(env.hostCwd);
  env.systemConfig = VASK_SYSTEM_CONFIG;
  env.stdoutCharset = StdoutCharsetOfProcess();
  return env;
}

void Start(const Environment& env) {
  CloseDirHandles();
  LayerState& layer = Layer();
  LayerState fresh;  // no search, descriptor or pending error survives
  fresh.capturedStdout = layer.capturedStdout;
  fresh.run = layer.run + 1;
  std::swap(layer, fresh);
  layer.index.Reach({[](DirRecord& dir) { return DirHandle(dir); }, &ListDirectory});
  layer.drives = ParseDriveMap(env.drives);
  layer.exePath = env.exePath;
  layer.namedConfig = env.namedConfig;
  layer.systemConfig = env.systemConfig;
  layer.stdoutCharset = env.stdoutCharset;
  if (std::optional<DrivePlace> place = DriveHolding(layer.drives, env.hostCwd)) {
    layer.currentDrive = place->drive;
    layer.currentDirs[DriveIndex(place->drive)] = std::move(place->rest);
  }
}

void WatchDirectories(WatchScope scope) { Layer().index.Watch(scope); }

const DriveMap& DrivesInUse() { return Layer().drives; }

std::string ProgramPath() {
  const std::string& exe = Layer().exePath;
  if (const std::optional<DrivePlace> place = DriveHolding(Layer().drives, exe)) {
    return DirText(place->drive, place->rest);
  }
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is returned.
  return exe.substr(exe.rfind('/') + 1);
}

std::optional<std::string> NamedConfigFile() {
  const std::optional<std::string>& named = Layer().namedConfig;
  if (!named) return std::nullopt;
  return DosPathOf(*named);
}

std::string SystemConfigFile() { return DosPathOf(Layer().systemConfig); }

const std::string& SystemConfigHostPath() { return Layer().systemConfig; }

}  // namespace vask::platform
