// A path as the operator wrote it, Linux style or DOS style, in the DOS form every command uses.
#pragma once

#include <string>
#include <string_view>

namespace vask {

enum class PathWritten {
  kRead,           // `dos` holds the path
  kOutsideDrives,  // a host path that no mapped drive holds
};

struct PathRead {
  PathWritten outcome = PathWritten::kRead;
  std::string dos;
};

// A path that starts with "/" is a host path, translated through the drive map
// ("/srv/fido/outb" as "D:\outb"); in any other "/" separates as "\" does
// ("d:/outb/" as "d:\outb\"). Read once, where a setting or argument is taken,
// so every command builds its names from the same text.
PathRead ReadWrittenPath(std::string_view text);

// The operator's line for a host path that no drive holds: none of it is used.
void SayOutsideDrives(std::string_view hostPath);

}  // namespace vask
