// binkd's records of a node: its hold (.hld) and its tries (.try).
#include "outbound/binkd_records.h"

namespace vask {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Without the unsigned cast, a byte above 127 could come out negative on a signed char and set all
// the upper bits of the combined count.
unsigned Byte(std::string_view bytes, size_t i) { return static_cast<unsigned char>(bytes[i]); }

}  // namespace

std::optional<int64_t> HoldUntil(std::string_view head) {
  size_t i = 0;
  while (i < head.size() && IsBlank(head[i])) ++i;
  const size_t first = i;
  int64_t until = 0;
  while (i < head.size() && head[i] >= '0' && head[i] <= '9') {
    until = until * 10 + (head[i] - '0');
    // Checked at every digit: the number never grows past 64 bits.
    if (until > kLastHoldTime) return std::nullopt;
    ++i;
  }
  if (i == first) return std::nullopt;
  while (i < head.size() && IsBlank(head[i])) ++i;
  if (i != head.size()) return std::nullopt;
  return until;
}

std::string HoldText(int64_t until) { return std::to_string(until); }

std::optional<Tries> TriesIn(std::string_view bytes) {
  if (bytes.size() < 5) return std::nullopt;
  Tries tries;
  // Low byte first: bytes 44 and 1 give 44 + 256 = 300.
  tries.good = Byte(bytes, 0) | Byte(bytes, 1) << 8;
  tries.bad = Byte(bytes, 2) | Byte(bytes, 3) << 8;
  // substr clips the length to the bytes present, so a cut text is kept; with exactly five bytes
  // it yields an empty text.
  tries.text = std::string(bytes.substr(5, Byte(bytes, 4)));
  return tries;
}

}  // namespace vask
