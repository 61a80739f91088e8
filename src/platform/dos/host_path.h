// A host path, as Linux tools write it, in the DOS form of the drive that holds it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/drive_map.h"

namespace vask::platform {

// `hostPath` must be absolute. Its ".." are taken lexically, as a shell's cd
// does, before the drive is looked for: the longest matching host directory
// wins, compared in the case the host stores. "D:\OUTB", "D:\" for the drive's
// own directory; nullopt when no mapped drive holds it.
std::optional<std::string> DosFormOfHostPath(const DriveMap& map, std::string_view hostPath);

}  // namespace vask::platform
