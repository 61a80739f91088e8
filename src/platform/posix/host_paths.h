// Where DOS paths land on the host: drive map, current directories, names looked up ignoring case.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_path.h"
#include "platform/io_error.h"

namespace vask::platform {

// `path` against the current drive and its directory.
std::optional<DosPath> ParseInLayer(std::string_view path);

// A directory that a DOS path led to: its host path and stored components.
struct WalkedDir {
  std::string host;
  DirComponents stored;
};

struct HostDir {
  IoError error = IoError::kNone;
  const WalkedDir* walked = nullptr;  // kept by the layer until Start
};

// Walks `dir` from the drive's root, each component looked up ignoring case.
HostDir LocateDir(char drive, const DirComponents& dir);

// The directory that holds a path's last component, and that component as
// written; `name` is empty when the path names a directory itself.
struct ParentDir {
  IoError error = IoError::kNone;
  const WalkedDir* walked = nullptr;
  std::string_view name;  // points into the path
};
ParentDir LocateParent(std::string_view dosPath);

struct StoredEntry {
  std::string name;  // as the host stores it
  struct stat info;  // after following a link that stays beneath the drive
};

// The entry of `dir` named `name` in any case; the exact spelling wins,
// otherwise the smallest in byte order. A link that leads out of the drive is
// no entry. Inside a OneMoment, an exact name that the moment saw is taken as
// it was seen.
std::optional<StoredEntry> LookUpEntry(const std::string& dir, const std::string& name);

// A name that a file operation opens, creates, deletes or renames.
struct FileTarget {
  IoError error = IoError::kNone;
  std::string dir;   // host directory holding the entry
  std::string name;  // stored name; for a new entry, the name lower-cased
  std::optional<struct stat> existing;
  // The index, checked in this call, holds no spelling of the name, so nothing
  // was looked at: a create must still refuse an entry that appeared since.
  bool unseen = false;
  // Why the entry may not be written, deleted or renamed: the lookup's error,
  // or kAccessDenied for a read-only entry; kNone when nothing is in the way.
  IoError ChangeRefused() const;
};

// Refuses names longer than kMaxFsName and paths that name a directory itself.
// What the caller is about to do with the name: a create may skip the stat of
// a name that the checked index holds in no spelling at all.
enum class TargetUse { Open, Create };
FileTarget LocateTarget(std::string_view dosPath, TargetUse use = TargetUse::Open);
// As LocateTarget, and the entry must exist.
FileTarget LocateExisting(std::string_view dosPath);

}  // namespace vask::platform
