// Lexical handling of DOS paths: drive, separators, "." and "..", ASCII case.
#include "platform/dos/dos_path.h"

#include <bit>
#include <cstdint>

#include "platform/dos/ascii_words.h"

namespace vask::platform {
namespace {

static_assert(std::endian::native == std::endian::little, "a word's bytes in memory order");

// Works on DOS paths as text alone, without looking at the disk. ParseDosPath splits a path into
// drive, directory components from the root and a last name, filling in the current drive and
// directory where the path leaves them out. WholeDir and DirText lead back from those parts to a
// directory and its text.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDotName(std::string_view part) { return part == "." || part == ".."; }

std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Runs one step past the end so that the last component is stored too. Empty ones are dropped:
  // "a\\b//c" gives a, b, c.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !IsSeparator(path[i])) continue;
    if (i > start) parts.emplace_back(path.substr(start, i - start));
    start = i + 1;
  }
  return parts;
}

void Step(DirComponents& dir, const std::string& part) {
  if (part == "..") {
    // At the root ".." has nothing to remove and stays there.
    if (!dir.empty()) dir.pop_back();
  } else if (part != ".") {
    dir.push_back(part);
  }
}

}  // namespace

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Callers must pass a letter, as the result is used as an index: 'c' gives 2.
size_t DriveIndex(char letter) { return static_cast<size_t>(UpperAscii(letter) - 'A'); }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  LowerAsciiInPlace(out);
  return out;
}

std::optional<DosPath> ParseDosPath(std::string_view path, char currentDrive,
                                    const DriveDirs& currentDirs) {
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  DosPath out;
  out.drive = UpperAscii(currentDrive);
  if (path.size() >= 2 && path[1] == ':') {
    if (!IsDriveLetter(path[0])) return std::nullopt;
    out.drive = UpperAscii(path[0]);
    path.remove_prefix(2);
  }
  std::vector<std::string> parts = SplitComponents(path);
  // After a trailing separator, or with "." or ".." at the end, the path means a directory and
  // `name` stays empty.
  const bool namesDir = parts.empty() || IsSeparator(path.back()) || IsDotName(parts.back());
  if (!namesDir) {
    out.name = std::move(parts.back());
    parts.pop_back();
  }
  // Tested with the drive prefix gone, so "C:..\x.txt" is relative: with A\B current on C, it
  // gives directory A and name x.txt.
  if (path.empty() || !IsSeparator(path[0])) out.dir = currentDirs[DriveIndex(out.drive)];
  for (const std::string& part : parts) Step(out.dir, part);
  return out;
}

size_t LastComponentStart(std::string_view path) {
  // Every call of the layer names a path: from its end, eight bytes a step.
  size_t start = path.size();
  uint64_t hits = 0;
  for (; start >= 8 && hits == 0; start -= 8) {
    const uint64_t word = ascii_words::Load(path.data() + start - 8);
    hits = ascii_words::Where(word, '\\') | ascii_words::Where(word, '/');
  }
  if (hits != 0) {
    // Bytes in memory order: the last separator is the word's highest hit.
    start += static_cast<size_t>((63 - std::countl_zero(hits)) / 8) + 1;
  } else {
    while (start > 0 && !IsSeparator(path[start - 1])) --start;
  }
  if (start < 2 && path.size() >= 2 && path[1] == ':') start = 2;
  return start;
}

DirComponents WholeDir(const DosPath& path) {
  DirComponents dir = path.dir;
  if (!path.name.empty()) dir.push_back(path.name);
  return dir;
}

std::string DirText(char drive, const DirComponents& dir) {
  std::string text{UpperAscii(drive), ':'};
  // Only the root ends in a backslash: "C:\", but "C:\A".
  if (dir.empty()) return text + "\\";
  for (const std::string& part : dir) text += "\\" + part;
  return text;
}

}  // namespace vask::platform
