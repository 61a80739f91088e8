// Texts as JSON strings: code page 866 characters written as \u escapes, so the output is ASCII.
#pragma once

#include <string>
#include <string_view>

namespace vask {

// `text` in double quotes: quote, backslash and control characters escaped,
// every byte above 0x7F as the Unicode character it stands for in code page 866.
std::string JsonString(std::string_view text);

}  // namespace vask
