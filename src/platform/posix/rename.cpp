// The rename that never replaces an entry of the new name, in any letter case.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos/case_fold.h"
#include "platform/host.h"
#include "platform/io_error.h"
#include "platform/posix/dir_handles.h"
#include "platform/posix/entry_change.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"
#include "platform/posix/no_replace.h"

namespace vask::platform {

bool RenameNoReplace(const AtName& from, const AtName& to) {
  if (renameat2(from.fd(), from.path(), to.fd(), to.path(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a link fails on an existing name just the same.
  if (linkat(from.fd(), from.path(), to.fd(), to.path(), 0) != 0) return false;
  if (unlinkat(from.fd(), from.path(), 0) == 0) return true;
  const int cause = errno;
  unlinkat(to.fd(), to.path(), 0);
  errno = cause;
  return false;
}

namespace {

bool Move(DirRecord& dir, const std::string& name, DirRecord& toDir, const std::string& toName) {
  return EntryChange::Move(dir, name, toDir, toName).Make([&] {
    const AtName source(dir, name);
    const AtName target(toDir, toName);
    return RenameNoReplace(source, target);
  });
}

}  // namespace

bool OtherSpellingExists(DirRecord& dir, const std::string& name) {
  for (const std::string& spelling : OtherSpellings(dir, name)) {
    // A folded one is left to a stat, or a name a watched index may keep too long.
    if (!IsFolded(spelling)) return true;
    const AtName at(dir, spelling);
    struct stat info;
    if (fstatat(at.fd(), at.path(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
      return true;
  }
  return false;
}

void Rename(std::string_view from, std::string_view to) {
  BeginCall();
  NoteCall(to);
  const FileTarget source = LocateExisting(from);
  const FileTarget target = LocateTarget(to, TargetUse::Create);
  IoError refusal = source.ChangeRefused();
  if (refusal == IoError::kNone) refusal = target.error;
  if (refusal == IoError::kNone && target.existing) refusal = IoError::kAccessDenied;
  if (refusal != IoError::kNone) {
    HoldError(refusal);
    return;
  }
  if (!Move(source.Dir(), source.name, target.Dir(), target.name)) {
    HoldHostError();
    return;
  }
  if (OtherSpellingExists(target.Dir(), target.name)) {
    // Another process made a case variant meanwhile: it holds the name, not us.
    Move(target.Dir(), target.name, source.Dir(), source.name);
    HoldError(IoError::kAccessDenied);
    return;
  }
  // In place: a walk renames once per node.
  auto& renamed = Layer().lastRename;
  renamed.to.assign(to);
  renamed.dir = &target.Dir();
  renamed.name = target.name;
}

}  // namespace vask::platform
