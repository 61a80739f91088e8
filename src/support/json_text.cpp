// Texts as JSON strings: code page 866 characters written as \u escapes, so the output is ASCII.
#include "support/json_text.h"

#include <cstdio>

#include "platform/dos/cp866.h"

namespace vask {

namespace {

void AppendEscape(std::string& out, unsigned code) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04X", code);
  out += buffer;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      AppendEscape(out, byte);
    } else if (byte >= 0x80) {
      AppendEscape(out, static_cast<unsigned>(platform::Cp866CodePoint(byte)));
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonField(std::string_view name, const std::string& value) {
  return JsonString(name) + ":" + value;
}

namespace {

std::string Joined(char open, const std::vector<std::string>& parts, char close) {
  std::string out(1, open);
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
  return out + close;
}

}  // namespace

std::string JsonObject(const std::vector<std::string>& fields) { return Joined('{', fields, '}'); }

std::string JsonArray(const std::vector<std::string>& values) { return Joined('[', values, ']'); }

}  // namespace vask
