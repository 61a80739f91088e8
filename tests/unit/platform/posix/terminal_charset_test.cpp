// The locale variables' rule for a terminal's character set, used when the C library lacks the
// locale.
#include "platform/posix/terminal_charset.h"

#include <gtest/gtest.h>

namespace vask::platform {
namespace {

TEST(TerminalCharsetTest, LocaleNames) {
  struct Row {
    const char* name;
    LocaleNames names;
    StdoutCharset want;
  };
  const Row rows[] = {
      {"nothing set", {}, StdoutCharset::kCp866},
      {"LANG C.UTF-8", {"", "", "C.UTF-8"}, StdoutCharset::kUtf8},
      {"LANG spelt utf8", {"", "", "ru_RU.utf8"}, StdoutCharset::kUtf8},
      {"a modifier after the codeset", {"", "", "de_DE.UTF-8@euro"}, StdoutCharset::kUtf8},
      {"LANG C", {"", "", "C"}, StdoutCharset::kCp866},
      {"LANG POSIX", {"", "", "POSIX"}, StdoutCharset::kCp866},
      {"another codeset", {"", "", "ru_RU.CP866"}, StdoutCharset::kCp866},
      {"a codeset only like UTF-8", {"", "", "en_US.UTF-16"}, StdoutCharset::kCp866},
      {"UTF-8 only in the modifier", {"", "", "ru_RU@UTF-8"}, StdoutCharset::kCp866},
      {"LC_CTYPE before LANG", {"", "ru_RU.UTF-8", "C"}, StdoutCharset::kUtf8},
      {"LC_CTYPE C before a UTF-8 LANG", {"", "C", "C.UTF-8"}, StdoutCharset::kCp866},
      {"LC_ALL before both", {"C", "C.UTF-8", "C.UTF-8"}, StdoutCharset::kCp866},
      {"LC_ALL UTF-8", {"en_GB.UTF-8", "C", "C"}, StdoutCharset::kUtf8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CharsetOfLocaleNames(row.names), row.want);
  }
}

}  // namespace
}  // namespace vask::platform
