// The names a host directory holds.
#pragma once

#include <string>

#include "platform/io_error.h"
#include "platform/posix/dir_names.h"
#include "platform/posix/dir_record.h"

namespace vask::platform {

// Every entry name but "." and ".." in `names`, with its d_type. kNone also
// for a directory that does not exist (it holds nothing); the host's failure
// for one that exists but can't be read to its end.
IoError ListDirectory(DirRecord& dir, DirNames& names);

}  // namespace vask::platform
