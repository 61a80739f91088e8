// Taking DOS paths apart (directory part, name, extension), and a directory made absolute.
#pragma once

#include <string>
#include <string_view>

namespace vask {

struct PathParts {
  std::string dir;   // up to and including the last ":" or "\"
  std::string name;  // before the first dot of the rest
  std::string ext;   // that dot and up to three characters after it
};

// Dos: the 8.3 limits (path 79, directory part 67, name 8, extension 4).
// Whole: nothing is cut, for paths that name files to act on.
enum class PathLimits { Dos, Whole };

PathParts SplitPath(std::string_view path, PathLimits limits = PathLimits::Dos);

// The parts of SplitPath with PathLimits::Whole, as views into `path`.
struct PathViews {
  std::string_view dir;
  std::string_view name;
  std::string_view ext;
};
PathViews SplitWhole(std::string_view path);

// Removes one closing "\".
void StripTrailingBackslash(std::string& text);
// `text` without one closing "\".
std::string_view WithoutTrailingBackslash(std::string_view text);

// The directory as an absolute path with its drive, ending in one "\". Reads
// the platform's current directories and leaves them as they were.
std::string AbsoluteDir(std::string_view dir);

}  // namespace vask
