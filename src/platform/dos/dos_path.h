// DOS paths taken apart and resolved against per-drive current directories, as text alone.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/ascii_words.h"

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

// As LowerAscii, in the name's own room. Inline: the layer lowers every name a
// call creates or looks up. Word by word, the last overlapping the one before:
// lowering twice is lowering once.
inline void LowerAsciiInPlace(std::string& name) {
  const size_t size = name.size();
  if (size < 8) {
    for (char& c : name) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return;
  }
  char* data = name.data();
  for (size_t at = 0; at + 8 < size; at += 8) {
    ascii_words::Store(data + at, ascii_words::Lowered(ascii_words::Load(data + at)));
  }
  data += size - 8;
  ascii_words::Store(data, ascii_words::Lowered(ascii_words::Load(data)));
}

}  // namespace vask::platform
