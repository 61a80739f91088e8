// Opening a text file for writing: created, cut, kept or appended to, never through a link.
#include <fcntl.h>

#include "platform/io_error.h"
#include "platform/posix/dir_handles.h"
#include "platform/posix/dir_owner.h"
#include "platform/posix/end_mark.h"
#include "platform/posix/entry_change.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"
#include "platform/posix/plain_open.h"
#include "platform/text_file.h"

namespace vask::platform {

void TextFile::Rewrite() { OpenForWriting(O_CREAT | O_TRUNC); }

void TextFile::OpenKeep() { OpenForWriting(O_CREAT); }

void TextFile::Append() { TakeTail(OpenForWriting(0)); }

void TextFile::AppendOrCreate() { TakeTail(OpenForWriting(O_CREAT, Likely::kEither)); }

void TextFile::TakeTail(Opening opening) {
  if (opening == Opening::kFailed) return;
  use_ = Use::kAppending;
  // A file just created exclusively is empty: no end mark, no open line.
  if (opening == Opening::kCreated) return;
  const TextEnd end = CutEndMark(fd_, openedSize_);
  if (end.tail == Tail::kHostFailed) HoldOwnError();
  if (end.tail == Tail::kEndsCr) lineCompletion_ = "\n";
  if (end.tail == Tail::kLacksLineEnd) lineCompletion_ = "\r\n";
  StartReading(end.size);
}

TextFile::Opening TextFile::OpenForWriting(int mode, Likely likely) {
  BeginCall();
  NoteCall(name_);
  CloseSilently(fd_);
  use_ = Use::kWriting;
  lineCompletion_ = {};
  openedSize_ = -1;
  StartReading(0);
  // A file that is to be cut is looked up first: one that was there is cut,
  // one that another process made meanwhile never is.
  const TargetUse use = (mode & O_TRUNC) ? TargetUse::Open : TargetUse::Write;
  FileTarget target = (mode & O_CREAT) ? LocateTarget(name_, use) : LocateExisting(name_);
  if (target.sole) {
    // The one stored spelling, opened as found; when it went, the name is looked up.
    if (OpenFound(target.Dir(), target.name, mode) == Found::kOpened) return Opening::kFound;
    target = LocateTarget(name_);
  }
  if (target.unseen || ((mode & O_CREAT) && target.error == IoError::kNone && !target.existing)) {
    if (const auto opening = OpenUnseen(target.Dir(), target.name, mode, likely)) return *opening;
    target = LocateTarget(name_);
  }
  if (const IoError refusal = target.ChangeRefused(); refusal != IoError::kNone) {
    HoldError(refusal);
    return Opening::kFailed;
  }
  const auto open = [&] {
    const AtName at(target.Dir(), target.name);
    // O_NOFOLLOW: a link in the outbound must not lead a write elsewhere.
    fd_ = OpenPlain(at, O_RDWR | O_APPEND | O_NOFOLLOW | mode, 0666);
    return fd_ >= 0;
  };
  const bool opened =
      target.existing ? open() : EntryChange::Add(target.Dir(), target.name).Make(open);
  if (!opened) {
    HoldHostError();
    return Opening::kFailed;
  }
  // Made here, or by another process since the look.
  if (!target.existing && (mode & O_CREAT)) {
    FollowDirOwner(target.Dir(), fd_, 0666, Creation::kPerhaps);
  }
  Layer().moment.Writing(target.Dir(), target.name);
  Opened(target.Dir(), target.name);
  return Opening::kFound;
}

}  // namespace vask::platform
