// The text forms of a FidoNet address: the number rule, the abbreviated form, the full form.
#pragma once

#include <cstdint>
#include <string>

#include "run/fido_address.h"

namespace vask {

// zone:net/node.point in decimal, the point always written.
std::string AddressTextOf(const FidoAddress& a);

bool SameAddress(FidoAddress a, FidoAddress b);

// Which numbers a field accepts, judged on the 32-bit value before the cut.
enum class FieldRange {
  LowBits,      // any, its low 16 bits kept: 65536 is 0
  Signed16,     // -32768 to 32767
  NonNegative,  // 0 to 32767
};

// Converts positions first..last (1-based, inclusive) of `text` by the number
// rule: leading blanks, one sign, "$" hex or decimal, 32-bit range, low 16 bits.
// A number outside `range` fails.
bool ParseNumberRange(const std::string& text, int first, int last, int16_t& value,
                      FieldRange range = FieldRange::LowBits);

// Reads an abbreviated address; fields the text leaves out keep their values.
// Removes a leading "/" and "." from `text`, also on failure. On success sets
// `addressText`, which may be `text` itself. Every field given must lie in `range`.
bool ParseAddress(std::string& text, FidoAddress& address, std::string& addressText,
                  FieldRange range = FieldRange::LowBits);

// binkd's "@domain" after an address: 1 to 8 letters, digits, "-" or "_".
enum class DomainSuffix {
  None,       // no "@" in the text
  Dropped,    // a domain, taken off the text
  Malformed,  // an "@" followed by no such domain; the text is left as it was
};
DomainSuffix DropDomain(std::string& text);

}  // namespace vask
