// The DOS rules of a text file's lines: where a line ends and where the text ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace vask::platform {

// The end mark: a run of it that reaches the end of a file ends the text.
inline constexpr char kCtrlZ = 0x1A;

inline bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// `tail` (the last bytes of a file) less the run of Ctrl-Z that ends it,
// however long; empty when it holds nothing else.
std::string_view BeforeEndMark(std::string_view tail);

// Where a LineReader's bytes come from, a chunk at a time: any object with
// `void Refill(std::string& chunk)`, which replaces `chunk` with the next bytes
// (empty at the end, and when they can't be read: the source tells why
// itself). A plain callback rather than a virtual call, whose check in a
// sanitized build needs a descriptor that a run short of them lacks.
class ByteSource {
 public:
  template <typename Source>
  requires(!std::is_same_v<Source, ByteSource>) ByteSource(
      Source& source)  // NOLINT(google-explicit-constructor): a source is passed as itself
      : context_(&source), refill_([](void* context, std::string& chunk) {
          static_cast<Source*>(context)->Refill(chunk);
        }) {}
  void Refill(std::string& chunk) const { refill_(context_, chunk); }

 private:
  void* context_;
  void (*refill_)(void* context, std::string& chunk);
};

// Lines out of the bytes of a source. A line ends at CR LF, at a lone CR and
// at a lone LF; a CR LF split between two chunks is one line end. The text
// ends at the source's end, or at a run of Ctrl-Z that reaches it; any other
// Ctrl-Z is data, however long its run.
class LineReader {
 public:
  // Forgets the bytes read so far: the next ones come from a new start.
  void Restart();
  // Whether the text has ended; may read on to see past a run of Ctrl-Z.
  bool AtEnd(ByteSource source);
  // The next line, whole, without its line end; call when not AtEnd. nullopt
  // when it reaches `maxLine` bytes: the rest stays unread.
  std::optional<std::string> ReadLine(ByteSource source, size_t maxLine);
  // Whether the next line and its end (or the end of the source) lie in the
  // bytes already read, so that AtEnd and ReadLine give it without a Refill.
  bool NextLineBuffered() const;
  // Bytes read from the source that no line given out holds yet.
  uint64_t Unread() const { return buffer_.size() - pos_ + heldCtrlZ_; }

 private:
  bool Fill(ByteSource source);
  // At a Ctrl-Z: reads past its run. True when the run reaches the end;
  // otherwise the run is held as data for the line it belongs to.
  bool EndMarkFollows(ByteSource source);

  std::string buffer_;
  size_t pos_ = 0;
  uint64_t heldCtrlZ_ = 0;  // a run of Ctrl-Z read past that turned out to be data
  bool atEnd_ = false;
};

}  // namespace vask::platform
