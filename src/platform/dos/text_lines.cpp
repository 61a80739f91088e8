// The DOS line rules over bytes read a chunk at a time; no host call.
#include "platform/dos/text_lines.h"

#include <algorithm>

namespace vask::platform {
namespace {

// Where the first CR or LF, or with `ctrlZ` also Ctrl-Z, lies from `from` on;
// npos when none. find_if, not find_first_of, which looks each byte up in its
// set by a call.
size_t FindStop(const std::string& text, size_t from, bool ctrlZ) {
  const auto stop =
      std::find_if(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())),
                   text.end(), [ctrlZ](char c) { return IsLineEnd(c) || (ctrlZ && c == kCtrlZ); });
  return stop == text.end() ? std::string::npos : static_cast<size_t>(stop - text.begin());
}

}  // namespace

std::string_view BeforeEndMark(std::string_view tail) {
  const size_t last = tail.find_last_not_of(kCtrlZ);
  return last == std::string_view::npos ? tail.substr(0, 0) : tail.substr(0, last + 1);
}

void LineReader::Restart() {
  atEnd_ = false;
  buffer_.clear();
  pos_ = 0;
  heldCtrlZ_ = 0;
}

bool LineReader::Fill(ByteSource source) {
  if (atEnd_) return false;
  source.Refill(buffer_);
  pos_ = 0;
  atEnd_ = buffer_.empty();
  return !atEnd_;
}

bool LineReader::EndMarkFollows(ByteSource source) {
  for (;;) {
    const size_t other = buffer_.find_first_not_of(kCtrlZ, pos_);
    heldCtrlZ_ += (other == std::string::npos ? buffer_.size() : other) - pos_;
    if (other != std::string::npos) {
      pos_ = other;
      return false;
    }
    pos_ = buffer_.size();
    if (!Fill(source)) {
      heldCtrlZ_ = 0;
      return true;
    }
  }
}

bool LineReader::AtEnd(ByteSource source) {
  if (heldCtrlZ_ > 0) return false;
  if (pos_ == buffer_.size() && !Fill(source)) return true;
  return buffer_[pos_] == kCtrlZ && EndMarkFollows(source);
}

bool LineReader::NextLineBuffered() const {
  if (atEnd_) return true;
  // A Ctrl-Z before the line end is followed by it, so it needs no read either.
  const size_t stop = FindStop(buffer_, pos_, false);
  return stop != std::string::npos && (buffer_[stop] == '\n' || stop + 1 < buffer_.size());
}

std::optional<std::string> LineReader::ReadLine(ByteSource source, size_t maxLine) {
  std::string line;
  for (;;) {
    if (heldCtrlZ_ > 0) {
      line.append(static_cast<size_t>(std::min<uint64_t>(heldCtrlZ_, maxLine)), kCtrlZ);
      heldCtrlZ_ = 0;
    }
    if (pos_ < buffer_.size() || Fill(source)) {
      const size_t stop = FindStop(buffer_, pos_, true);
      const size_t end = stop == std::string::npos ? buffer_.size() : stop;
      line.append(buffer_, pos_, end - pos_);
      pos_ = end;
    }
    // Memory stays bounded whatever the source holds.
    if (line.size() >= maxLine) return std::nullopt;
    if (pos_ == buffer_.size()) {
      if (atEnd_) break;
      continue;
    }
    if (buffer_[pos_] == kCtrlZ) {
      if (EndMarkFollows(source)) break;
      continue;
    }
    const char c = buffer_[pos_++];
    if (c == '\r' && (pos_ < buffer_.size() || Fill(source)) && buffer_[pos_] == '\n') ++pos_;
    break;
  }
  return line;
}

}  // namespace vask::platform
