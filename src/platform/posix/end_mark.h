// Cutting the end mark off a text file opened for appending.
#pragma once

#include <cstdint>

namespace vask::platform {

enum class Tail { kEndsLine, kLacksLineEnd, kHostFailed };

struct TextEnd {
  Tail tail = Tail::kEndsLine;
  uint64_t size = 0;  // of the text left
};

// Cuts the run of Ctrl-Z bytes that reaches the end of the file open as `fd`,
// however long, and tells how the text left ends: CR LF goes before the first
// write to one that lacks a line end. `knownSize` is the file's size when the
// open just looked at it, -1 when it didn't.
TextEnd CutEndMark(int fd, int64_t knownSize);

}  // namespace vask::platform
