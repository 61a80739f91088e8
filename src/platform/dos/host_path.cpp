// Host paths written where a DOS path is read, translated through the drive map.
#include "platform/dos/host_path.h"

#include "platform/dos/dos_path.h"

namespace vask::platform {
namespace {

// "/a/b/../c" as "/a/c"; ".." at the root stays there.
std::string Lexical(std::string_view hostPath) {
  std::vector<std::string> kept;
  for (std::string& part : HostComponents(hostPath)) {
    if (part != "..") {
      kept.push_back(std::move(part));
    } else if (!kept.empty()) {
      kept.pop_back();
    }
  }
  std::string out;
  for (const std::string& part : kept) out += "/" + part;
  return out.empty() ? "/" : out;
}

}  // namespace

std::optional<std::string> DosFormOfHostPath(const DriveMap& map, std::string_view hostPath) {
  if (hostPath.empty() || hostPath[0] != '/') return std::nullopt;
  const std::optional<DrivePlace> place = DriveHolding(map, Lexical(hostPath));
  if (!place) return std::nullopt;
  return DirText(place->drive, place->rest);
}

}  // namespace vask::platform
