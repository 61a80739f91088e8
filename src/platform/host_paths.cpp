// Resolution of DOS paths to host paths, component by component, ignoring ASCII case.
#include "platform/host_paths.h"

#include "platform/attributes.h"
#include "platform/dir_listing.h"
#include "platform/host.h"
#include "platform/layer_state.h"

namespace vask::host {
namespace {

// Resolves a DOS path in stages: the text is parsed against the layer's current drive and
// directories, the directory is walked one component at a time from the drive's root, and the last
// component is looked up in the directory found. Complete walks are remembered in the shared layer
// state, while failures travel back in the result's error field.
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

namespace {

// The spelling is kept as given, so "C\Work" and "C\work" are two keys even where both lead to one
// directory.
std::string WalkKey(char drive, const DirComponents& dir) {
  std::string key(1, drive);
  for (const std::string& part : dir) key += '\\' + part;
  return key;
}

}  // namespace

// Every file operation resolves its directory; the walk is done once per run.
HostDir LocateDir(char drive, const DirComponents& dir) {
  const std::optional<std::string>& root = Layer().drives.Root(drive);
  if (!root) return {IoError::kInvalidDrive, {}, {}};
  auto& walked = Layer().walkedDirs;
  const std::string key = WalkKey(drive, dir);
  if (const auto it = walked.find(key); it != walked.end()) {
    return {IoError::kNone, it->second.host, it->second.stored};
  }
  HostDir out{IoError::kNone, *root, {}};
  for (const std::string& part : dir) {
    const std::optional<StoredEntry> entry = LookUpEntry(out.host, part);
    if (!entry || !S_ISDIR(entry->info.st_mode)) return {IoError::kPathNotFound, {}, {}};
    out.host = JoinHost(out.host, entry->name);
    out.stored.push_back(entry->name);
  }
  // Only a complete walk is stored; a path that failed is walked again next time, so a directory
  // made since then can be found.
  walked.emplace(key, WalkedDir{out.host, out.stored});
  return out;
}

std::optional<StoredEntry> LookUpEntry(const std::string& dir, const std::string& name) {
  StoredEntry entry{name, {}};
  // stat follows links, so a dangling one counts as no entry here. The exact name is tried before
  // the index is asked for other spellings.
  if (stat(JoinHost(dir, name).c_str(), &entry.info) == 0) return entry;
  for (const std::string& spelling : Layer().index.Variants(dir, LowerAscii(name))) {
    if (spelling != name && stat(JoinHost(dir, spelling).c_str(), &entry.info) == 0) {
      entry.name = spelling;
      return entry;
    }
  }
  return std::nullopt;
}

std::vector<std::string> StoredSpellings(const std::string& dir, const std::string& name) {
  std::vector<std::string> spellings;
  struct stat info;
  // lstat sees the link itself, so a dangling link of the exact name is listed too, unlike in
  // LookUpEntry.
  if (lstat(JoinHost(dir, name).c_str(), &info) == 0) spellings.push_back(name);
  for (const std::string& spelling : Layer().index.Variants(dir, LowerAscii(name))) {
    if (spelling != name) spellings.push_back(spelling);
  }
  return spellings;
}

std::string FileTarget::Path() const { return JoinHost(dir, name); }

IoError FileTarget::ChangeRefused() const {
  if (error != IoError::kNone) return error;
  return existing && IsReadOnlyMode(existing->st_mode) ? IoError::kAccessDenied : IoError::kNone;
}

FileTarget LocateTarget(std::string_view dosPath) {
  if (dosPath.size() > kMaxFsName) return Refused(IoError::kNameTooLong);
  const std::optional<DosPath> path = ParseInLayer(dosPath);
  if (!path || path->name.empty()) return Refused(IoError::kPathNotFound);
  HostDir dir = LocateDir(path->drive, path->dir);
  if (dir.error != IoError::kNone) return Refused(dir.error);
  // The lower-cased name stands only while no entry is found. The lookup takes the name as typed,
  // so with "README" and "readme" both stored, "README" finds the first.
  FileTarget target{IoError::kNone, std::move(dir.host), LowerAscii(path->name), std::nullopt};
  if (std::optional<StoredEntry> entry = LookUpEntry(target.dir, path->name)) {
    target.name = std::move(entry->name);
    target.existing = entry->info;
  }
  return target;
}

FileTarget LocateExisting(std::string_view dosPath) {
  FileTarget target = LocateTarget(dosPath);
  // An earlier error is kept, since a refused target has no `existing` either.
  if (target.error == IoError::kNone && !target.existing) target.error = IoError::kFileNotFound;
  return target;
}

}  // namespace vask::host
