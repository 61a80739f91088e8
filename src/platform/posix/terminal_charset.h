// Whether standard output goes to a terminal that shows UTF-8.
#pragma once

#include <string_view>

#include "platform/stdout_charset.h"

namespace vask::platform {

// The locale variables as set; empty for unset, as the C library takes them.
struct LocaleNames {
  std::string_view all;    // LC_ALL
  std::string_view ctype;  // LC_CTYPE
  std::string_view lang;   // LANG
};

// The character set the names choose for characters, when the C library knows
// no such locale: the first one set decides by its ".codeset" part.
StdoutCharset CharsetOfLocaleNames(const LocaleNames& names);

// Decided once at the start: kUtf8 only for a terminal whose locale is UTF-8.
StdoutCharset StdoutCharsetOfProcess();

}  // namespace vask::platform
