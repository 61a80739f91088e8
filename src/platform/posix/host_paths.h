// Where DOS paths land on the host: drive map, current directories, names looked up ignoring case.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_path.h"
#include "platform/io_error.h"
#include "platform/posix/dir_record.h"

namespace vask::platform {

// `path` against the current drive and its directory.
std::optional<DosPath> ParseInLayer(std::string_view path);

struct HostDir {
  IoError error = IoError::kNone;
  DirRecord* dir = nullptr;  // kept by the layer until Start
};

// Whether `dir`, where a lookup of `name` found nothing, can't be indexed for
// want of descriptors even once the cached ones were given back: its entries
// are hidden then, not missing. Costs nothing when its index is current.
bool ShortOfDescriptors(DirRecord& dir, const std::string& name);

// Walks `dir` from the drive's root, each component looked up ignoring case;
// kTooManyOpenFiles when a directory on the way is ShortOfDescriptors.
HostDir LocateDir(char drive, const DirComponents& dir);

// The directory that holds a path's last component, and that component as
// written; `name` is empty when the path names a directory itself.
struct ParentDir {
  IoError error = IoError::kNone;
  DirRecord* dir = nullptr;
  std::string_view name;  // points into the path
  char drive = 'C';       // the drive the path named
};
ParentDir LocateParent(std::string_view dosPath);

// A stat of `name` in `dir` as StatBeneath makes it; what it shows of an entry
// that is no link is kept for the moment. False (errno set) when there is none.
bool LookAt(DirRecord& dir, const std::string& name, struct stat& info, bool* viaLink = nullptr);

// The spellings other than `name` that `dir` may hold of its folding, in byte
// order: those of the index, and the folded spelling itself, which the index
// leaves to a stat when it holds no other. Empty when the directory can't be
// indexed. Valid until the next call.
const std::vector<std::string>& OtherSpellings(DirRecord& dir, const std::string& name);

// Whether `dir` may hold `name` spelled exactly so: false only when an index
// that is current without a look at the host tells it has none. `others`
// becomes OtherSpellings from that index, or nullptr when there is none (no
// directory is indexed for this); valid as OtherSpellings is.
bool MayHold(DirRecord& dir, const std::string& name, const std::vector<std::string>*& others);

// The entry of `dir` named `name` in any case; the exact spelling wins,
// otherwise the smallest in byte order. A link that leads out of the drive is
// no entry. Inside a OneMoment, an exact name that the moment saw is taken as
// it was seen. When there is one, `stored` becomes its name as the host stores
// it and `info` what it is, after following a link that stays beneath the
// drive; otherwise `stored` stays as it was and `info` tells nothing.
// `stored` may be `name` itself: it is written only as the call returns.
bool LookUpEntry(DirRecord& dir, const std::string& name, std::string& stored, struct stat& info);

// A name that a file operation opens, creates, deletes or renames.
struct FileTarget {
  IoError error = IoError::kNone;
  // The directory holding the entry, which lasts as long as the run.
  DirRecord& Dir() const { return dir != nullptr ? *dir : kNoDir; }
  DirRecord* dir = nullptr;
  std::string name;  // stored name; for a new entry, the name lower-cased
  std::optional<struct stat> existing;
  // The index, checked in this call, holds no spelling of the name, so
  // nothing was looked at: the name itself may be there, and an entry may have
  // appeared since. Only a create that refuses an existing name may rely on it.
  bool unseen = false;
  // For TargetUse::Write: the checked index holds one spelling of the name,
  // `name`, and not the name itself, so nothing was looked at: the entry is
  // that one if it is still there. Only an open that tells a missing entry
  // (and then looks the name up after all) may rely on it.
  bool sole = false;
  // Why the entry may not be written, deleted or renamed: the lookup's error,
  // or kAccessDenied for a read-only entry; kNone when nothing is in the way.
  IoError ChangeRefused() const;

 private:
  static inline DirRecord kNoDir;  // no host directory: every call on it fails
};

// Refuses names longer than kMaxFsName and paths that name a directory itself.
// What the caller is about to do with the name: a create that the host
// refuses for an existing name (exclusive, or a rename that never replaces)
// may skip the stat of one that the checked index holds in no other spelling;
// an open for writing that creates a missing name may skip it too, and the
// stat of the one spelling the index holds.
enum class TargetUse { Open, Create, Write };
FileTarget LocateTarget(std::string_view dosPath, TargetUse use = TargetUse::Open);
// As LocateTarget, and the entry must exist.
FileTarget LocateExisting(std::string_view dosPath);

}  // namespace vask::platform
