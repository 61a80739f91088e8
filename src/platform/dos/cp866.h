// Code page 866, the one every text of the program is in, as Unicode.
#pragma once

#include <string>
#include <string_view>

namespace vask::platform {

// The character a byte stands for: ASCII as itself, 0x80-0xFF the page's own.
char32_t Cp866CodePoint(unsigned char byte);

// The bytes as UTF-8, one character for each byte; ASCII and controls unchanged.
std::string Cp866AsUtf8(std::string_view bytes);

}  // namespace vask::platform
