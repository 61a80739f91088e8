// Where DOS paths land on the host: drive map, current directories, names looked up ignoring case.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_path.h"
#include "platform/io_error.h"

namespace vask::host {

// `path` against the current drive and its directory.
std::optional<DosPath> ParseInLayer(std::string_view path);

struct HostDir {
  IoError error = IoError::kNone;
  std::string host;      // the directory's host path
  DirComponents stored;  // its components as the host stores them
};

// Walks `dir` from the drive's root, each component looked up ignoring case.
HostDir LocateDir(char drive, const DirComponents& dir);

struct StoredEntry {
  std::string name;  // as the host stores it
  struct stat info;  // after following links
};

// The entry of `dir` named `name` in any case; the exact spelling wins,
// otherwise the smallest in byte order.
std::optional<StoredEntry> LookUpEntry(const std::string& dir, const std::string& name);

// Every stored spelling of `name` in `dir`, the exact one first.
std::vector<std::string> StoredSpellings(const std::string& dir, const std::string& name);

// A name that a file operation opens, creates, deletes or renames.
struct FileTarget {
  IoError error = IoError::kNone;
  std::string dir;   // host directory holding the entry
  std::string name;  // stored name; for a new entry, the name lower-cased
  std::optional<struct stat> existing;
  std::string Path() const;
  // Why the entry may not be written, deleted or renamed: the lookup's error,
  // or kAccessDenied for a read-only entry; kNone when nothing is in the way.
  IoError ChangeRefused() const;
};

// Refuses names longer than kMaxFsName and paths that name a directory itself.
FileTarget LocateTarget(std::string_view dosPath);
// As LocateTarget, and the entry must exist.
FileTarget LocateExisting(std::string_view dosPath);

}  // namespace vask::host
