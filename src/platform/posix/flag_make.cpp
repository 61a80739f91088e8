// A busy flag made whole at once: an unnamed file linked to its name, or a temporary of this
// process renamed.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/host.h"
#include "platform/io_error.h"
#include "platform/posix/dir_handles.h"
#include "platform/posix/dir_owner.h"
#include "platform/posix/entry_change.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"
#include "platform/posix/no_replace.h"

namespace vask::platform {
namespace {

enum class Linked { kLinked, kNameTaken, kUnsupported, kFailed };

bool Unsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// The unnamed file gets its name by a link, which fails on an existing name;
// a plain user may link it only through /proc (AT_EMPTY_PATH needs a
// capability). Without /proc the link finds nothing: the named way is left.
Linked LinkUnnamed(DirRecord& dir, const std::string& name) {
  const AtName at(dir, name);
  const int fd = WithSpareDescriptor(
      [&] { return openat(at.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); });
  if (fd < 0) return Unsupported(errno) ? Linked::kUnsupported : Linked::kFailed;
  // Before the link: the flag appears with its owner.
  FollowDirOwner(dir, fd, 0666);
  char proc[32];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  const bool linked = EntryChange::Add(dir, name).Make(
      [&] { return linkat(AT_FDCWD, proc, at.fd(), at.path(), AT_SYMLINK_FOLLOW) == 0; });
  const int cause = errno;
  // Passed over: nothing was written that a close could lose.
  close(fd);
  if (linked) return Linked::kLinked;
  errno = cause;
  if (cause == EEXIST) return Linked::kNameTaken;
  return cause == ENOENT ? Linked::kUnsupported : Linked::kFailed;
}

// Never a flag's or a node file's name, nor another process's: binkd and the
// walks pass over an extension that long.
std::string TemporaryName(const std::string& flag) {
  return flag.substr(0, flag.find('.')) + "." + std::to_string(getpid()) + "-new";
}

bool Remove(DirRecord& dir, const std::string& name) {
  return EntryChange::Remove(dir, name).Make([&] {
    const AtName at(dir, name);
    return unlinkat(at.fd(), at.path(), 0) == 0;
  });
}

// One made exclusively, then renamed without replacing. One of this name
// left by an earlier process of the same number is nobody's now.
FlagMade MakeThroughTemporary(DirRecord& dir, const std::string& name) {
  const std::string temporary = TemporaryName(name);
  const auto create = [&] {
    const AtName at(dir, temporary);
    const int fd = WithSpareDescriptor([&] {
      return openat(at.fd(), at.path(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    });
    if (fd < 0) return false;
    FollowDirOwner(dir, fd, 0666);
    close(fd);
    return true;
  };
  bool created = EntryChange::Add(dir, temporary).Make(create);
  if (!created && errno == EEXIST && Remove(dir, temporary)) {
    created = EntryChange::Add(dir, temporary).Make(create);
  }
  if (!created) {
    HoldHostError();
    return FlagMade::kNoTemporary;
  }
  const bool renamed = EntryChange::Move(dir, temporary, dir, name).Make([&] {
    const AtName from(dir, temporary);
    const AtName to(dir, name);
    return RenameNoReplace(from, to);
  });
  if (renamed) return FlagMade::kMade;
  if (!Remove(dir, temporary)) {
    HoldHostError();
    return FlagMade::kNoTemporary;
  }
  return FlagMade::kNameTaken;
}

FlagMade MakeInDir(DirRecord& dir, const std::string& name) {
  LayerState& layer = Layer();
  if (!layer.unnamedFilesRefused) {
    switch (LinkUnnamed(dir, name)) {
      case Linked::kLinked:
        return FlagMade::kMade;
      case Linked::kNameTaken:
        return FlagMade::kNameTaken;
      case Linked::kFailed:
        HoldHostError();
        return FlagMade::kNoTemporary;
      case Linked::kUnsupported:
        layer.unnamedFilesRefused = true;
        break;
    }
  }
  return MakeThroughTemporary(dir, name);
}

}  // namespace

FlagMade MakeFlag(std::string_view flag) {
  BeginCall();
  NoteCall(flag);
  const FileTarget target = LocateTarget(flag, TargetUse::Create);
  if (target.error != IoError::kNone) {
    HoldError(target.error);
    return FlagMade::kNoTemporary;
  }
  if (target.existing) return FlagMade::kNameTaken;
  DirRecord& dir = target.Dir();
  const FlagMade made = MakeInDir(dir, target.name);
  if (made != FlagMade::kMade) return made;
  if (OtherSpellingExists(dir, target.name)) {
    // Another process made a case variant meanwhile: it holds the name, not us.
    Remove(dir, target.name);
    return FlagMade::kNameTaken;
  }
  // An empty plain file just made: its release needs no look at it.
  Layer().moment.Made(dir, target.name);
  auto& taken = Layer().lastRename;
  taken.to.assign(flag);
  taken.dir = &dir;
  taken.name = target.name;
  return FlagMade::kMade;
}

}  // namespace vask::platform
