// Taking DOS paths apart with or without the 8.3 limits; a directory made absolute.
#include "support/path.h"

#include <bit>
#include <cstdint>

#include "platform/dos/ascii_words.h"
#include "platform/host.h"

namespace vask {

namespace {

// Takes DOS paths apart as plain text, and makes a directory absolute by going there. SplitPath
// clips the whole path, lets SplitWhole find the cuts, then clips and copies each part here, so
// its result outlives the input. AbsoluteDir works through the process's current drive and
// directory, which are changed while it runs.
std::string Cut(std::string_view s, size_t limit, PathLimits limits) {
  if (limits == PathLimits::Dos && s.size() > limit) s = s.substr(0, limit);
  return std::string(s);
}

static_assert(std::endian::native == std::endian::little, "a word's bytes in memory order");

// After the last ':' or '\\', else 0: from the end a word at a time.
size_t AfterLastSeparator(std::string_view path) {
  namespace words = platform::ascii_words;
  size_t p = path.size();
  for (; p >= 8; p -= 8) {
    const uint64_t word = words::Load(path.data() + p - 8);
    const uint64_t hits = words::Where(word, ':') | words::Where(word, '\\');
    // Bytes in memory order: the last separator is the word's highest hit.
    if (hits != 0) return p - 8 + static_cast<size_t>((63 - std::countl_zero(hits)) / 8) + 1;
  }
  while (p > 0 && path[p - 1] != ':' && path[p - 1] != '\\') --p;
  return p;
}

}  // namespace

PathViews SplitWhole(std::string_view path) {
  const size_t p = AfterLastSeparator(path);
  const std::string_view rest = path.substr(p);
  const size_t dot = rest.find('.');
  if (dot == std::string_view::npos) return {path.substr(0, p), rest, {}};
  return {path.substr(0, p), rest.substr(0, dot), rest.substr(dot)};
}

PathParts SplitPath(std::string_view path, PathLimits limits) {
  if (limits == PathLimits::Dos && path.size() > 79) path = path.substr(0, 79);
  const PathViews views = SplitWhole(path);
  PathParts parts;
  parts.dir = Cut(views.dir, 67, limits);
  parts.name = Cut(views.name, 8, limits);
  parts.ext = Cut(views.ext, 4, limits);
  return parts;
}

void StripTrailingBackslash(std::string& text) {
  text.resize(WithoutTrailingBackslash(text).size());
}

std::string_view WithoutTrailingBackslash(std::string_view text) {
  if (text.ends_with('\\')) text.remove_suffix(1);
  return text;
}

namespace {

bool IsRoot(std::string_view d) {
  return d == "\\" || (d.size() == 3 && d[1] == ':' && d[2] == '\\');
}

void ChangeTo(std::string_view d) {
  if (d.empty()) return;
  if (d.size() == 2 && d[1] == ':') {
    platform::SetCurrentDrive(d[0]);
  } else {
    platform::SetCurrentDir(d);
  }
}

}  // namespace

std::string AbsoluteDir(std::string_view dir) {
  std::string d(dir);
  // A root keeps its backslash, because ChangeTo takes a bare "D:" as a change of drive only.
  if (!IsRoot(d)) StripTrailingBackslash(d);
  const char savedDrive = platform::CurrentDrive();
  const std::string savedDir = platform::CurrentDir(savedDrive);
  ChangeTo(d);
  std::string result = platform::CurrentDir(platform::CurrentDrive());
  // A result that already ends in a backslash, as a root does, would otherwise get a second one.
  StripTrailingBackslash(result);
  platform::SetCurrentDir(savedDir);
  return result + "\\";
}

}  // namespace vask
