// All process-wide state of the layer: drives, current directories, the name index,
// searches, descriptors, the pending error and the captured output. It holds
// only the state's types, never the headers of the calls that use it.
#pragma once

#include <cstdint>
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
#include "platform/posix/dir_record.h"
#include "platform/posix/moment.h"
#include "platform/posix/node_tree_state.h"
#include "platform/posix/open_searches.h"
#include "platform/stdout_charset.h"

namespace vask::platform {

struct LayerState {
  uint64_t run = 0;  // counts the starts: a record of an earlier run is gone
  DriveMap drives = ParseDriveMap(std::nullopt);
  char currentDrive = 'C';
  DriveDirs currentDirs;
  // Every directory the layer reached in this run; the index, the moments,
  // the descriptors and the failure note refer to these records.
  DirRecords dirs;
  DirIndex index;
  // The text before the name in the path that a call named last, and where it
  // led: a run names most of its files in one directory after another. A change
  // of the current drive or directory forgets it.
  struct {
    std::string prefix;
    DirRecord* dir = nullptr;
    char drive = 'C';
  } lastParent;
  std::string exePath;
  // The last rename or flag made that succeeded: its new name as asked and
  // where it put the file, so guarding the file just taken costs no lookup.
  struct {
    std::string to;
    const DirRecord* dir = nullptr;
    std::string name;
  } lastRename;
  // A file system refused an unnamed file: flags are made through a named
  // temporary from then on.
  bool unnamedFilesRefused = false;
  std::optional<std::string> namedConfig;
  std::string systemConfig;
  MomentState moment;
  std::vector<std::string> otherSpellings;                      // the answer of OtherSpellings
  std::optional<std::pair<std::time_t, uint32_t>> lastDosTime;  // the host time, its DOS time
  OpenSearches searches;
  DirHandles handles;
  NodeTree nodeTree;
  IoError pendingError = IoError::kNone;
  FailureNote failureInProgress;  // the call in progress, but for its host path
  // A host entry kept as its directory and name: nearly every call succeeds,
  // and a failure is told only when a message or the log asks for it, so the
  // path is joined only then.
  struct HostEntry {
    const DirRecord* dir = nullptr;  // none: `path` is the entry's host path
    std::string path;
    std::string name;
    bool set = false;  // none: the call got nowhere on the host
  };
  HostEntry notedHost;  // the one the call in progress works on now
  FailureNote lastFailure;
  HostEntry lastFailureHost;  // joined into lastFailure.hostPath when asked
  bool lastFailureJoined = true;
  // Tests: standard output collects here instead; it outlives a restart.
  std::string* capturedStdout = nullptr;
  StdoutCharset stdoutCharset = StdoutCharset::kCp866;
  std::optional<FailureNote> stdoutFailure;  // the first write of standard output that failed
};

// The state, made on its first use; Layer() finds it with one load and no call.
LayerState& MakeLayer();
inline constinit LayerState* madeLayer = nullptr;

// Inline: every call of the layer asks for it several times.
inline LayerState& Layer() {
  if (madeLayer != nullptr) [[likely]]
    return *madeLayer;
  return MakeLayer();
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
