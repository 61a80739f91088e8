// The end mark cut off a file's tail, read backwards a chunk at a time.
#include "platform/posix/end_mark.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "platform/dos/text_lines.h"

namespace vask::platform {
namespace {

constexpr size_t kTailChunk = 4096;

}  // namespace

TextEnd CutEndMark(int fd, int64_t knownSize) {
  struct stat info;
  if (knownSize >= 0) {
    info.st_size = knownSize;
  } else if (fstat(fd, &info) != 0) {
    return {Tail::kHostFailed};
  }
  off_t end = info.st_size;
  char bytes[kTailChunk];  // on the stack: every append reads its file's tail
  while (end > 0) {
    const off_t start = end > static_cast<off_t>(kTailChunk) ? end - kTailChunk : 0;
    const ssize_t got = pread(fd, bytes, static_cast<size_t>(end - start), start);
    if (got < 0) return {Tail::kHostFailed};
    const std::string_view text = BeforeEndMark(std::string_view(bytes, static_cast<size_t>(got)));
    if (text.empty()) {
      end = start;
      continue;
    }
    const off_t textEnd = start + static_cast<off_t>(text.size());
    if (textEnd < info.st_size && ftruncate(fd, textEnd) != 0) return {Tail::kHostFailed};
    const char last = text.back();
    const Tail tail = last == '\r'      ? Tail::kEndsCr
                      : IsLineEnd(last) ? Tail::kEndsLine
                                        : Tail::kLacksLineEnd;
    return {tail, static_cast<uint64_t>(textEnd)};
  }
  if (info.st_size > 0 && ftruncate(fd, 0) != 0) return {Tail::kHostFailed};
  return {Tail::kEndsLine, 0};
}

}  // namespace vask::platform
