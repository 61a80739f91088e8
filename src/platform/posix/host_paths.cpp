// Resolution of DOS paths to host paths, component by component, ignoring letter case.
#include "platform/posix/host_paths.h"

#include <algorithm>
#include <cerrno>

#include "platform/dos/attributes.h"
#include "platform/dos/case_fold.h"
#include "platform/host.h"
#include "platform/posix/dir_handles.h"
#include "platform/posix/host_join.h"
#include "platform/posix/layer_state.h"
#include "platform/posix/name_bytes.h"

namespace vask::platform {
namespace {

FileTarget Refused(IoError error) {
  FileTarget target;
  target.error = error;
  return target;
}

}  // namespace

std::optional<DosPath> ParseInLayer(std::string_view path) {
  const LayerState& layer = Layer();
  return ParseDosPath(path, layer.currentDrive, layer.currentDirs);
}

bool ShortOfDescriptors(DirRecord& dir, const std::string& name) {
  errno = 0;
  if (Layer().index.Spellings(dir, name) != nullptr) return false;
  return errno == EMFILE || errno == ENFILE;
}

// Every file operation resolves its directory; each step of a walk is taken
// once per run.
HostDir LocateDir(char drive, const DirComponents& dir) {
  DirRecords& records = Layer().dirs;
  DirRecord* at = records.Root(drive);
  if (at == nullptr) return {IoError::kInvalidDrive, nullptr};
  for (const std::string& part : dir) {
    if (const auto it = at->walked.find(part); it != at->walked.end()) {
      at = it->second;
      continue;
    }
    std::string stored;
    struct stat info;
    if (!LookUpEntry(*at, part, stored, info)) {
      return {ShortOfDescriptors(*at, part) ? IoError::kTooManyOpenFiles : IoError::kPathNotFound,
              nullptr};
    }
    if (!S_ISDIR(info.st_mode)) return {IoError::kPathNotFound, nullptr};
    DirComponents below = at->stored;
    below.push_back(stored);
    DirRecord& next = records.Intern(JoinHost(at->host, stored), at, at->drive, std::move(below));
    at->walked.emplace(part, &next);
    at = &next;
  }
  return {IoError::kNone, at};
}

namespace {

// A last component that the parse takes as the name, not as a directory.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('\0') == std::string_view::npos;
}

// The last component of a path that starts with `prefix`, a text before a
// last component that ends in a separator or a drive: the rest when it is a
// plain name, with no separator of its own; empty otherwise. Beyond its first
// two bytes, the separators alone tell where a path's last component starts.
std::string_view NameAfter(std::string_view prefix, std::string_view dosPath) {
  if (prefix.size() < 2 || !dosPath.starts_with(prefix)) return {};
  const std::string_view tail = dosPath.substr(prefix.size());
  if (tail.empty() || tail == "." || tail == ".." || HoldsSeparatorOrNul(tail)) return {};
  return tail;
}

}  // namespace

ParentDir LocateParent(std::string_view dosPath) {
  LayerState& layer = Layer();
  auto& last = layer.lastParent;
  if (last.dir != nullptr) {
    if (const std::string_view tail = NameAfter(last.prefix, dosPath); !tail.empty()) {
      return {IoError::kNone, last.dir, tail, last.drive};
    }
  }
  const size_t nameStart = LastComponentStart(dosPath);
  const std::string_view prefix = dosPath.substr(0, nameStart);
  const std::string_view tail = dosPath.substr(nameStart);
  if (last.dir != nullptr && last.prefix == prefix && IsPlainName(tail)) {
    return {IoError::kNone, last.dir, tail, last.drive};
  }
  const std::optional<DosPath> path = ParseInLayer(dosPath);
  if (!path) return {IoError::kPathNotFound, nullptr, {}};
  const HostDir dir = LocateDir(path->drive, path->dir);
  if (dir.error != IoError::kNone) return {dir.error, nullptr, {}};
  if (path->name.empty()) return {IoError::kNone, dir.dir, {}, path->drive};
  // The parse's name is the tail itself, so the prefix alone led here.
  last.prefix.assign(prefix);
  last.dir = dir.dir;
  last.drive = path->drive;
  return {IoError::kNone, dir.dir, tail, path->drive};
}

bool LookAt(DirRecord& dir, const std::string& name, struct stat& info, bool* viaLink) {
  const AtName at(dir, name);
  bool link = false;
  if (!StatBeneath(at, dir, name, info, &link)) return false;
  if (!link) Layer().moment.Saw(dir, name, info);
  if (viaLink != nullptr) *viaLink = link;
  return true;
}

namespace {

// The spellings other than `name` of `indexed`, the index's answer for its
// folding, and the folded spelling itself where the index leaves it to a stat:
// when it holds none of the folding.
const std::vector<std::string>& OthersOf(const std::vector<std::string>& indexed,
                                         const std::string& name, bool isFolded) {
  std::vector<std::string>& others = Layer().otherSpellings;
  others.clear();
  if (indexed.empty()) {
    if (!isFolded) FoldCaseInPlace(others.emplace_back(name));
    return others;
  }
  for (const std::string& spelling : indexed) {
    if (spelling != name) others.push_back(spelling);
  }
  return others;
}

}  // namespace

// The index hashes and compares by the folding: `name` needs no folded copy to be looked up.
const std::vector<std::string>& OtherSpellings(DirRecord& dir, const std::string& name) {
  const std::vector<std::string>* indexed = Layer().index.Spellings(dir, name);
  if (indexed == nullptr) {
    Layer().otherSpellings.clear();
    return Layer().otherSpellings;
  }
  return OthersOf(*indexed, name, IsFolded(name));
}

bool MayHold(DirRecord& dir, const std::string& name, const std::vector<std::string>*& others) {
  others = nullptr;
  // Nearly every name is folded already, and an index that holds few of its
  // directory's names rarely holds its folding: a stat tells at once.
  const bool isFolded = IsFolded(name);
  if (isFolded && dir.listing && dir.listing->names.size() * 8 <= dir.listing->entries) return true;
  const std::vector<std::string>* kept = Layer().index.KeptSpellings(dir, name);
  if (kept == nullptr) return true;
  // A name that folding changes is in a current index when the directory
  // holds it; so is a folded name whose folding the index holds.
  if (kept->empty()) {
    others = &OthersOf(*kept, name, isFolded);
    return isFolded;
  }
  const bool held = std::binary_search(kept->begin(), kept->end(), name);
  // Without `name` among them, the index's answer is the others as it stands.
  others = held ? &OthersOf(*kept, name, isFolded) : kept;
  return held;
}

bool LookUpEntry(DirRecord& dir, const std::string& name, std::string& stored, struct stat& info) {
  if (const struct stat* seen = Layer().moment.SeenOf(dir, name)) {
    stored = name;
    info = *seen;
    return true;
  }
  DirIndex& index = Layer().index;
  const std::vector<std::string>* kept = nullptr;
  const bool mayHold = MayHold(dir, name, kept);
  if (mayHold && LookAt(dir, name, info)) {
    stored = name;
    return true;
  }
  // Before the index catches up, so an arrival since the look still counts.
  // A kept index has caught up in this epoch already; one that told of no
  // `name` holds none to drop.
  if (mayHold) index.Gone(dir, name);
  // Valid through both loops: neither a look nor dropping a name from the
  // index touches it.
  const std::vector<std::string>& others = kept != nullptr ? *kept : OtherSpellings(dir, name);
  for (const std::string& spelling : others) {
    // The entry this moment saw or made under its stored name, as it was then.
    if (const struct stat* seen = Layer().moment.SeenOf(dir, spelling)) {
      stored = spelling;
      info = *seen;
      return true;
    }
    if (LookAt(dir, spelling, info)) {
      stored = spelling;
      return true;
    }
  }
  // Every one was looked at and found gone.
  for (const std::string& spelling : others) index.Gone(dir, spelling);
  Layer().moment.SawNone(dir, name);
  return false;
}

// A file that doesn't exist yet is not refused, so the same test serves a create. An error of the
// lookup goes before the read-only check.
IoError FileTarget::ChangeRefused() const {
  if (error != IoError::kNone) return error;
  return existing && IsReadOnlyMode(existing->st_mode) ? IoError::kAccessDenied : IoError::kNone;
}

FileTarget LocateTarget(std::string_view dosPath, TargetUse use) {
  if (dosPath.size() > kMaxFsName) return Refused(IoError::kNameTooLong);
  const ParentDir dir = LocateParent(dosPath);
  if (dir.error != IoError::kNone) return Refused(dir.error);
  if (dir.name.empty()) return Refused(IoError::kPathNotFound);
  FileTarget target;
  target.dir = dir.dir;
  target.name.assign(dir.name);
  LowerAsciiInPlace(target.name);
  if (use != TargetUse::Open && IsFolded(target.name)) {
    const std::vector<std::string>* spellings = Layer().index.Spellings(target.Dir(), target.name);
    if (spellings && spellings->empty()) {
      target.unseen = true;
      return target;
    }
    // The index holds the name's folding, so it would hold the name too.
    if (use == TargetUse::Write && spellings && spellings->size() == 1 &&
        spellings->front() != target.name) {
      target.name = spellings->front();
      target.sole = true;
      return target;
    }
  }
  struct stat info;
  // Nearly every name is written as it is stored: the lowered one serves as
  // the name to look up, with no copy; LookUpEntry writes `stored` last.
  if (SameName(target.name, dir.name)) {
    if (LookUpEntry(target.Dir(), target.name, target.name, info)) target.existing = info;
  } else if (LookUpEntry(target.Dir(), std::string(dir.name), target.name, info)) {
    target.existing = info;
  }
  return target;
}

FileTarget LocateExisting(std::string_view dosPath) {
  FileTarget target = LocateTarget(dosPath);
  // LocateTarget leaves a missing file without an error, as a create needs it. Here it becomes
  // one, so kNone means that `existing` is set.
  if (target.error == IoError::kNone && !target.existing) target.error = IoError::kFileNotFound;
  return target;
}

}  // namespace vask::platform
