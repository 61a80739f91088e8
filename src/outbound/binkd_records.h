// binkd's records of a node: its hold (.hld) and its tries (.try).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vask {

// The most of a .try that is ever read: two counts, the length and 255 bytes.
inline constexpr size_t kTriesBytes = 2 + 2 + 1 + 255;
// The most of a .hld that is ever read.
inline constexpr size_t kHoldBytes = 32;

// The last second of 9999-12-31 (UTC): a later hold has no date to show.
inline constexpr int64_t kLastHoldTime = 253402300799;

// The UNIX time in a .hld: decimal digits, blanks and a line end allowed
// around them; nullopt for anything else, and for a time past kLastHoldTime.
std::optional<int64_t> HoldUntil(std::string_view head);

// What binkd writes into a .hld: the digits, no line end.
std::string HoldText(int64_t until);

struct Tries {
  unsigned good = 0;
  unsigned bad = 0;
  std::string text;  // the last result, as many of its bytes as the file holds
};

// binkd's layout: good and bad tries, 16 bits each, little-endian; a length
// byte; that many bytes of text. nullopt when the counts or the length are cut.
std::optional<Tries> TriesIn(std::string_view bytes);

}  // namespace vask
