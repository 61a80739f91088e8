// Cutting the end mark off a text file opened for appending.
#pragma once

#include <cstdint>

namespace vask::platform {

// kEndsCr: the last line ends in a lone CR, which a reader that splits at LF
// would join to the next line.
enum class Tail { kEndsLine, kEndsCr, kLacksLineEnd, kHostFailed };

struct TextEnd {
  Tail tail = Tail::kEndsLine;
  uint64_t size = 0;  // of the text left
};

// Cuts the run of Ctrl-Z bytes that reaches the end of the file open as `fd`,
// however long, and tells how the text left ends: the first write completes an
// open last line to CR LF. `knownSize` is the file's size when the
// open just looked at it, -1 when it didn't.
TextEnd CutEndMark(int fd, int64_t knownSize);

}  // namespace vask::platform
