// Eight bytes of a name as one word: ASCII letters told and lowered without a branch per byte.
#pragma once

#include <cstdint>
#include <cstring>

namespace vask::platform::ascii_words {

inline constexpr uint64_t kOnes = 0x0101010101010101u;
inline constexpr uint64_t kHigh = 0x8080808080808080u;

inline uint64_t Load(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, 8);
  return word;
}

inline void Store(char* at, uint64_t word) { std::memcpy(at, &word, 8); }

inline bool IsAscii(uint64_t word) { return (word & kHigh) == 0; }

// 0x80 in each byte that is A-Z, 0 in every other, bytes above 127 among them.
inline uint64_t Capitals(uint64_t word) {
  const uint64_t low = word & ~kHigh;
  const uint64_t fromA = low + 0x3F * kOnes;  // high bit set from 'A' up
  const uint64_t pastZ = low + 0x25 * kOnes;  // high bit set past 'Z'
  return fromA & ~pastZ & ~word & kHigh;
}

// A-Z made a-z; every other byte stays.
inline uint64_t Lowered(uint64_t word) { return word | (Capitals(word) >> 2); }

// 0x80 in each byte that is a-z, 0 in every other; `word` must be ASCII.
inline uint64_t Smalls(uint64_t word) {
  return (word + 0x1F * kOnes) & ~(word + 0x05 * kOnes) & kHigh;
}

// a-z of an ASCII word made A-Z; every other byte stays.
inline uint64_t Raised(uint64_t word) { return word & ~(Smalls(word) >> 2); }

// 0x80 in at least one byte exactly when a byte of `word` is `c`.
inline uint64_t Holds(uint64_t word, char c) {
  const uint64_t x = word ^ (static_cast<unsigned char>(c) * kOnes);
  return (x - kOnes) & ~x & kHigh;
}

// 0x80 in exactly the bytes of `word` that are `c`.
inline uint64_t Where(uint64_t word, char c) {
  const uint64_t x = word ^ (static_cast<unsigned char>(c) * kOnes);
  return ~(((x & ~kHigh) + ~kHigh) | x | ~kHigh);
}

}  // namespace vask::platform::ascii_words
