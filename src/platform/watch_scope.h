// Which directories' indexes follow the kernel's reports (see WatchDirectories).
#pragma once

namespace vask::platform {

enum class WatchScope { kBigDirectories, kEveryDirectory };

}  // namespace vask::platform
