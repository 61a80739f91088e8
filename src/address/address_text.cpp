// Address text, comparison and the number rule.
#include "address/address_text.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "address/hex.h"

namespace vask {

std::string AddressTextOf(const FidoAddress& a) {
  // Into one buffer: a walk writes one for every node it visits.
  char text[32];
  // The room suffices: four 16-bit numbers of at most six characters and three separators make 27,
  // so to_chars can't run out of space.
  char* end = text + sizeof text;
  char* at = std::to_chars(text, end, a.zone).ptr;
  *at++ = ':';
  at = std::to_chars(at, end, a.net).ptr;
  *at++ = '/';
  at = std::to_chars(at, end, a.node).ptr;
  *at++ = '.';
  at = std::to_chars(at, end, a.point).ptr;
  return std::string(text, at);
}

bool SameAddress(FidoAddress a, FidoAddress b) {
  return a.zone == b.zone && a.net == b.net && a.node == b.node && a.point == b.point;
}

namespace {

// Decimal: the signed 32-bit range, sign included.
bool ReadDecimal(std::string_view digits, bool negative, uint32_t& out) {
  // The limit is tested after each digit, so the 64-bit value can't overflow however long the text
  // is. No digits at all would read as 0, so the caller refuses that first.
  int64_t value = 0;
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > limit) return false;
  }
  out = static_cast<uint32_t>(negative ? -value : value);
  return true;
}

bool InRange(int32_t value, FieldRange range) {
  switch (range) {
    case FieldRange::Signed16:
      return value >= INT16_MIN && value <= INT16_MAX;
    case FieldRange::NonNegative:
      return value >= 0 && value <= INT16_MAX;
    // Takes any 32-bit value; the caller then keeps the low 16 bits, so 65537 becomes 1.
    case FieldRange::LowBits:
      break;
  }
  return true;
}

}  // namespace

// The bounds are 1-based and inclusive, and are clamped to the text. Leading spaces are skipped,
// but one after a decimal number makes it fail; value is written only on success.
bool ParseNumberRange(const std::string& text, int first, int last, int16_t& value,
                      FieldRange range) {
  if (first < 1) first = 1;
  if (last > static_cast<int>(text.size())) last = static_cast<int>(text.size());
  if (last < first) return false;
  std::string_view s(text.data() + first - 1, static_cast<size_t>(last - first + 1));
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  if (s.empty()) return false;
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  uint32_t v = 0;
  if (!s.empty() && s.front() == '$') {
    s.remove_prefix(1);
    if (s.empty() || !ReadHex(s, v)) return false;
    if (negative) v = 0u - v;
  } else {
    if (s.empty() || !ReadDecimal(s, negative, v)) return false;
  }
  if (!InRange(static_cast<int32_t>(v), range)) return false;
  value = static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFFu));
  return true;
}

namespace {

int PosOf(const std::string& text, char c) {
  size_t p = text.find(c);
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

}  // namespace

// Marks the separators by 1-based position, 0 for absent, and reads each field between two marks:
// "2:345/67.8" gives c=2, s=6, d=9 and e=11. Zone, net and node keep the caller's values when left
// out, but a missing point becomes 0.
bool ParseAddress(std::string& text, FidoAddress& address, std::string& addressText,
                  FieldRange range) {
  int c = PosOf(text, ':');
  int s = PosOf(text, '/');
  if (s == 1) {
    text.erase(0, 1);
    s = 0;  // c keeps its place: a ":" after a leading "/" is refused below
  }
  int d = PosOf(text, '.');
  int e = 0;
  if (d == 0) {
    d = static_cast<int>(text.size()) + 1;
  } else {
    e = static_cast<int>(text.size()) + 1;
  }
  // True for a leading dot and also for an empty text, where size() + 1 is 1. ".5" goes on with
  // d=0 and e=2, so only the point is read; an empty text gets e=-1 and is refused below.
  if (d == 1) {
    if (!text.empty()) text.erase(0, 1);
    d = 0;
    e -= 1;
  }
  if (c > s || s > d || (d > e && e != 0) || (c != 0 && s == 0) || (s != 0 && d == 0)) {
    return false;
  }
  // Fields are stored as they are read, so "2:345/x" is refused with zone and net already changed.
  // Only addressText waits for full success.
  if (c != 0 && !ParseNumberRange(text, 1, c - 1, address.zone, range)) return false;
  if (s != 0 && !ParseNumberRange(text, c + 1, s - 1, address.net, range)) return false;
  if (d != 0 && !ParseNumberRange(text, s + 1, d - 1, address.node, range)) return false;
  if (e == 0) {
    address.point = 0;
  } else if (!ParseNumberRange(text, d + 1, e - 1, address.point, range)) {
    return false;
  }
  addressText = AddressTextOf(address);
  return true;
}

namespace {

bool IsDomainChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

}  // namespace

DomainSuffix DropDomain(std::string& text) {
  const size_t at = text.find('@');
  if (at == std::string::npos) return DomainSuffix::None;
  const std::string_view domain = std::string_view(text).substr(at + 1);
  if (domain.empty() || domain.size() > 8) return DomainSuffix::Malformed;
  for (const char c : domain) {
    if (!IsDomainChar(c)) return DomainSuffix::Malformed;
  }
  text.erase(at);
  return DomainSuffix::Dropped;
}

}  // namespace vask
