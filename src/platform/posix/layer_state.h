// All process-wide state of the layer: drives, current directories, the name index,
// searches, descriptors, the pending error and the captured output. It holds
// only the state's types, never the headers of the calls that use it.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dos/dos_path.h"
#include "platform/dos/drive_map.h"
#include "platform/failure_note.h"
#include "platform/io_error_code.h"
#include "platform/posix/dir_handles_state.h"
#include "platform/posix/dir_index.h"
#include "platform/posix/moment.h"
#include "platform/posix/node_tree_state.h"
#include "platform/posix/open_searches.h"
#include "platform/posix/walked_dir.h"

namespace vask::platform {

struct LayerState {
  DriveMap drives = ParseDriveMap(std::nullopt);
  char currentDrive = 'C';
  DriveDirs currentDirs;
  DirIndex index;
  // Directories already walked to in this run, by drive and components as
  // written. Vask removes no directory, so a walk stays valid for the run.
  std::unordered_map<std::string, WalkedDir> walkedDirs;
  std::string walkKey;  // the key of the last lookup there; reused, so it costs no allocation
  // The text before the name in the path that a call named last, and where it
  // led: a run names most of its files in one directory after another. A change
  // of the current drive or directory forgets it.
  struct {
    std::string prefix;
    const WalkedDir* walked = nullptr;
  } lastParent;
  std::string exePath;
  // The last rename that succeeded: its new name as asked and its host path,
  // so guarding the file just taken costs no lookup.
  struct {
    std::string to;
    std::string host;
  } lastRename;
  std::optional<std::string> namedConfig;
  std::string systemConfig;
  MomentState moment;
  std::vector<std::string> otherSpellings;                      // the answer of OtherSpellings
  std::optional<std::pair<std::time_t, uint32_t>> lastDosTime;  // the host time, its DOS time
  OpenSearches searches;
  DirHandles handles;
  NodeTree nodeTree;
  IoError pendingError = IoError::kNone;
  FailureNote failureInProgress;  // the call in progress
  // The host entry of the call in progress, kept as its parts: nearly every
  // call succeeds, so the path is joined only for a failure.
  struct {
    std::string dir;
    std::string name;
    bool pending = false;
  } notedHost;
  FailureNote lastFailure;
  // Tests: standard output collects here instead; it outlives a restart.
  std::string* capturedStdout = nullptr;
};

// Inline: every call of the layer asks for it several times.
inline LayerState& Layer() {
  static LayerState state;
  return state;
}

// Every public call of the layer starts with it: stamps read before it are not
// trusted again, so the call sees whatever changed before it started; inside a
// OneMoment, whatever changed before the moment started.
inline void BeginCall() {
  LayerState& layer = Layer();
  if (!layer.moment.IsOpen()) layer.index.NewEpoch();
  layer.index.NewCall();
}

}  // namespace vask::platform
