// Hexadecimal numbers as the outbound names and the "$" form of addresses write them.
#include "address/hex.h"

#include "support/text.h"

namespace vask {

// Converts 16-bit numbers to hex digits and back, with two readers of different strictness:
// HexValue weighs up to four characters as they come, while ReadHex refuses a bad digit or a ninth
// significant one. HexValue undoes HexWord: -1 is written FFFF and read as -1.
std::string HexWord(int16_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  if (value < 0) {
    // Unsigned, since the remainder of a negative number would index before kDigits; -2 becomes
    // 65534 and gives FFFE.
    for (uint16_t v = static_cast<uint16_t>(value); v != 0; v /= 16)
      text.insert(0, 1, kDigits[v % 16]);
  } else {
    int v = value;
    do {
      text.insert(0, 1, kDigits[v % 16]);
      v /= 16;
    } while (v != 0);
  }
  while (text.size() < 4) text.insert(0, 1, '0');
  return text;
}

int16_t HexValue(std::string_view text) {
  static const uint16_t kWeights[] = {1, 16, 256, 4096};
  std::string up = UpcaseText(text.substr(0, 4));
  uint16_t total = 0;
  for (size_t i = 0; i < up.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(up[i]);
    int value = (c >= '0' && c <= '9') ? c - 48 : c - 55;
    // The last character weighs 1: "1A" is 1 * 16 + 10 = 26.
    total = static_cast<uint16_t>(total + value * kWeights[up.size() - 1 - i]);
  }
  return static_cast<int16_t>(total);
}

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool ReadHex(std::string_view digits, uint32_t& out) {
  uint32_t value = 0;
  int significant = 0;
  for (char c : digits) {
    int d = HexDigitValue(c);
    if (d < 0) return false;
    // Leading zeros do not count, so 0000000001 is still 1.
    if (significant > 0 || d != 0) ++significant;
    if (significant > 8) return false;
    value = (value << 4) | static_cast<uint32_t>(d);
  }
  out = value;
  return true;
}

}  // namespace vask
