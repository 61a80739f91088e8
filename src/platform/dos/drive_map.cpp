// Parsing of VASK_DRIVES and the search for the drive that holds a host path.
#include "platform/dos/drive_map.h"

#include "platform/dos/dos_path.h"

namespace vask::platform {
namespace {

// Turns a semicolon-separated drive list into a table of 26 optional host directories and finds
// which of them holds a given host path. Directories are stored in a normal form built from their
// components, and the search splits both sides the same way, so doubled slashes and "." do not
// affect a comparison.
std::string NormalHostDir(std::string_view dir) {
  std::string out;
  for (const std::string& part : HostComponents(dir)) {
    out += '/';
    out += part;
  }
  return out.empty() ? "/" : out;
}

// One entry; malformed ones leave the map as it was.
void AddEntry(DriveMap& map, std::string_view entry) {
  // Only the first "=" divides the entry, so a directory may itself contain one. For "d:=/srv//x/"
  // the colon is dropped and roots[3] becomes "/srv/x"; a later entry for the same letter replaces
  // an earlier one.
  const size_t equals = entry.find('=');
  if (equals == std::string_view::npos) return;
  std::string_view letter = entry.substr(0, equals);
  if (letter.size() == 2 && letter[1] == ':') letter.remove_suffix(1);
  const std::string_view dir = entry.substr(equals + 1);
  if (letter.size() != 1 || !IsDriveLetter(letter[0])) return;
  if (dir.empty() || dir[0] != '/') return;
  map.roots[DriveIndex(letter[0])] = NormalHostDir(dir);
}

bool StartsWith(const std::vector<std::string>& path, const std::vector<std::string>& prefix) {
  if (prefix.size() > path.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (path[i] != prefix[i]) return false;
  }
  return true;
}

}  // namespace

const std::optional<std::string>& DriveMap::Root(char letter) const {
  // The result is a reference, so the unmapped answer needs an object that outlives the call.
  static const std::optional<std::string> kUnmapped;
  return IsDriveLetter(letter) ? roots[DriveIndex(letter)] : kUnmapped;
}

DriveMap ParseDriveMap(std::optional<std::string_view> text) {
  DriveMap map;
  // Set before the entries are read, so that one for C replaces it.
  map.roots[DriveIndex('C')].emplace(1, '/');
  std::string_view rest = text.value_or("");
  while (!rest.empty()) {
    const size_t semicolon = rest.find(';');
    AddEntry(map, rest.substr(0, semicolon));
    rest = semicolon == std::string_view::npos ? "" : rest.substr(semicolon + 1);
  }
  return map;
}

std::optional<DrivePlace> DriveHolding(const DriveMap& map, std::string_view hostPath) {
  if (hostPath.empty() || hostPath[0] != '/') return std::nullopt;
  const std::vector<std::string> path = HostComponents(hostPath);
  std::optional<DrivePlace> best;
  size_t bestLength = 0;
  for (size_t i = 0; i < map.roots.size(); ++i) {
    if (!map.roots[i]) continue;
    const std::vector<std::string> root = HostComponents(*map.roots[i]);
    // A root of "/" has no components, so without the test of `best` it could not win against the
    // initial length 0. With C at "/" and D at "/srv", "/srv/x" first gives C, then D with rest
    // {"x"}.
    if (!StartsWith(path, root) || (best && root.size() <= bestLength)) continue;
    best = DrivePlace{static_cast<char>('A' + i), {path.begin() + root.size(), path.end()}};
    bestLength = root.size();
  }
  return best;
}

std::vector<std::string> HostComponents(std::string_view hostPath) {
  std::vector<std::string> parts;
  while (!hostPath.empty()) {
    const size_t slash = hostPath.find('/');
    const std::string_view part = hostPath.substr(0, slash);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    hostPath = slash == std::string_view::npos ? "" : hostPath.substr(slash + 1);
  }
  return parts;
}

}  // namespace vask::platform
