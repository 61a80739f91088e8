// DOS paths taken apart and resolved against per-drive current directories, as text alone.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vask::platform {

using DirComponents = std::vector<std::string>;
using DriveDirs = std::array<DirComponents, 26>;  // current directory of A..Z

struct DosPath {
  char drive = 'C';   // upper case
  DirComponents dir;  // from the drive's root, "." and ".." resolved
  std::string name;   // last component; empty when the path names `dir` itself
};

// "\" and "/" both separate; "X:" first names drive X. Without a leading
// separator the path starts at the drive's current directory. ".." stays at
// the root. Nullopt for a path holding a NUL or a drive that is not a letter.
std::optional<DosPath> ParseDosPath(std::string_view path, char currentDrive,
                                    const DriveDirs& currentDirs);

// Where the path's last component starts: after its last separator, else
// after a leading "X:", else at 0. Lexical only, like the parse.
size_t LastComponentStart(std::string_view path);

// The directory a path names as a whole: its `dir` with its `name` below it.
DirComponents WholeDir(const DosPath& path);

// "C:\work", "D:\": how the layer reports a directory.
std::string DirText(char drive, const DirComponents& dir);

bool IsDriveLetter(char c);
size_t DriveIndex(char letter);  // 0 for A or a; `letter` must be a drive letter
char UpperAscii(char c);
std::string LowerAscii(std::string_view text);  // how a new name is stored

}  // namespace vask::platform
