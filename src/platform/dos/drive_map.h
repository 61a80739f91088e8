// Drive letters and the host directories they stand for, read from VASK_DRIVES.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vask::platform {

struct DriveMap {
  std::array<std::optional<std::string>, 26> roots;  // host directory of A..Z

  // The host directory of `letter` (either case); nullopt when it is not mapped.
  const std::optional<std::string>& Root(char letter) const;
};

// Entries `LETTER=HOSTDIR` separated by ';'. C is "/" unless an entry maps it.
DriveMap ParseDriveMap(std::optional<std::string_view> text);

// A host path seen from the drive whose directory holds it.
struct DrivePlace {
  char drive = 'C';               // upper case
  std::vector<std::string> rest;  // components below the drive's directory
};

// The mapped drive whose directory is the longest whole-component prefix of
// the absolute `hostPath`; the lowest letter wins a tie.
std::optional<DrivePlace> DriveHolding(const DriveMap& map, std::string_view hostPath);

// The non-empty components of a host path, "." left out.
std::vector<std::string> HostComponents(std::string_view hostPath);

}  // namespace vask::platform
