// A look at files that others wrote (flags, records, attachments), and a delete of only the file
// judged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/io_error.h"

namespace vask::platform {

// Which file a name held when it was looked at: a file re-created, or touched,
// under the same name since then has another stamp.
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t mtimeSec = 0;  // UNIX time of its last change
  int64_t mtimeNsec = 0;
  bool operator==(const FileStamp&) const = default;
};

struct FileLook {
  IoError error = IoError::kNone;  // kFileNotFound when gone, kAccessDenied for no plain file
  std::string head;                // its first bytes, as many as asked for at most
  uint64_t size = 0;
  FileStamp stamp;
  std::string hostPath;  // only when asked for; empty when the DOS path leads to no entry
};

// The host path is joined for the log alone: a look asked for by a command does without it.
enum class LookDetail { kContent, kContentAndHostPath };

// Opens the file without following a link in its last component and without
// blocking on a FIFO; reads only from a plain file. Leaves no error pending.
FileLook LookAtFile(std::string_view dosPath, size_t headBytes,
                    LookDetail detail = LookDetail::kContent);

// The user a mailer serving a directory runs as: the directory's owner and group.
struct DirOwnerId {
  uint32_t uid = 0;
  uint32_t gid = 0;
};

// nullopt when the directory can't be looked at. Leaves no error pending.
std::optional<DirOwnerId> OwnerOfDir(std::string_view dosPath);

enum class OwnerRead { kMay, kMayNot };

struct AttachedFile {
  uint64_t size = 0;
  OwnerRead read = OwnerRead::kMay;
};

// The size of the plain file that a flow line names, a link followed within
// its drive; nullopt when there is none. A host path ("/srv/x") is taken
// through the drive map. Whether `mailer` may read it is judged by the file's
// owner, group and mode alone (root reads all; no other group of its user is
// known); without a mailer every file counts as readable. Leaves no error
// pending.
std::optional<AttachedFile> LookAtAttached(std::string_view path,
                                           const std::optional<DirOwnerId>& mailer);

// The host path of the file `dosPath` names, for a flow line a mailer reads
// without a translation: in the case the host stores, every link on the way,
// its own too, resolved beneath its drive as a look at it resolves them, and
// below the drive's directory as the map names it, so the map takes it back.
// Nullopt when it leads to no entry. Leaves no error pending.
std::optional<std::string> AttachedHostPath(std::string_view dosPath);

enum class JudgedErase {
  Erased,
  Changed,  // another file, or the same one touched, holds the name now: left alone
  Gone,     // nothing holds the name any more
  Failed,   // the host refused; the failure is pending
};

// Deletes the file of `dosPath` only while it is the one stamped.
JudgedErase EraseIfUnchanged(std::string_view dosPath, const FileStamp& stamp);

}  // namespace vask::platform
