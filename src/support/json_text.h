// Texts as JSON strings: code page 866 characters written as \u escapes, so the output is ASCII.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vask {

// `text` in double quotes: quote, backslash and control characters escaped,
// every byte above 0x7F as the Unicode character it stands for in code page 866.
std::string JsonString(std::string_view text);

// `"name":value`, the value already JSON.
std::string JsonField(std::string_view name, const std::string& value);
// Fields, or values, already JSON, joined into an object or an array.
std::string JsonObject(const std::vector<std::string>& fields);
std::string JsonArray(const std::vector<std::string>& values);

}  // namespace vask
