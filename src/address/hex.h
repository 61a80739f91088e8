// Hexadecimal numbers as the outbound names and the "$" form of addresses write them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vask {

// Upper-case hex digits, at least four. A negative value gives the four
// digits of its 16-bit two's complement.
std::string HexWord(int16_t value);

// Hex digits weighted by place, without a digit check, in 16-bit arithmetic.
int16_t HexValue(std::string_view text);

// The digits after a "$": at most eight significant ones, read as 32-bit two's
// complement. False for any character that is no hex digit.
bool ReadHex(std::string_view digits, uint32_t& out);

}  // namespace vask
