// The names a host directory holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/io_error.h"
#include "platform/posix/dir_record.h"

namespace vask::platform {

// Every entry name but "." and ".." in `names`. kNone also for a directory
// that does not exist (it holds nothing); the host's failure for one that
// exists but can't be read to its end.
// With `types`, each name's d_type beside it (DT_UNKNOWN where the file
// system doesn't tell).
IoError ListDirectory(DirRecord& dir, std::vector<std::string>& names,
                      std::vector<unsigned char>* types = nullptr);

}  // namespace vask::platform
