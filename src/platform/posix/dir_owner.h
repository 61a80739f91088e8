// A new entry of a root run made the directory owner's, as a mailer running as that owner expects.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/posix/dir_record.h"

namespace vask::platform {

// How sure the caller is that `fd` is a file it just created.
enum class Creation { kCreated, kPerhaps };

// Run as root, the file open on `fd`, just created in `dir` with `requested`
// permissions, takes the directory's owner and group, and the group's write
// permission when the directory grants it. A run of another user changes
// nothing: the file is its own, and a setgid directory gives the group already.
// Best effort: a refusal leaves the file as created.
void FollowDirOwner(DirRecord& dir, int fd, mode_t requested,
                    Creation creation = Creation::kCreated);

// The same for the directory `name` just made in `dir`.
void FollowDirOwnerOfDir(DirRecord& dir, const std::string& name);

// Run as root, the file open on `fd`, just created in `dir` to replace a file
// owned by `uid`:`gid`, takes that owner and group, as a rewrite in place keeps them.
void FollowReplacedOwner(DirRecord& dir, int fd, uid_t uid, gid_t gid);

}  // namespace vask::platform
