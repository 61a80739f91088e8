// Whether standard output goes to a terminal that shows UTF-8.
#include "platform/posix/terminal_charset.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace vask::platform {
namespace {

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool NamesUtf8(std::string_view codeset) {
  std::string folded;
  for (const char c : codeset) {
    if (c == '-') continue;
    folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return folded == "utf8";
}

// The C library's answer for the process's locale; none when it has no such
// locale installed. The program itself keeps the "C" locale: nothing it
// compares or folds may change with the operator's.
std::optional<StdoutCharset> CharsetOfInstalledLocale() {
  const std::string kept = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "") == nullptr) return std::nullopt;
  const bool utf8 = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
  std::setlocale(LC_CTYPE, kept.c_str());
  return utf8 ? StdoutCharset::kUtf8 : StdoutCharset::kCp866;
}

}  // namespace

StdoutCharset CharsetOfLocaleNames(const LocaleNames& names) {
  std::string_view name = !names.all.empty()     ? names.all
                          : !names.ctype.empty() ? names.ctype
                                                 : names.lang;
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return StdoutCharset::kCp866;
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  return NamesUtf8(codeset) ? StdoutCharset::kUtf8 : StdoutCharset::kCp866;
}

StdoutCharset StdoutCharsetOfProcess() {
  if (isatty(STDOUT_FILENO) != 1) return StdoutCharset::kCp866;
  if (const std::optional<StdoutCharset> installed = CharsetOfInstalledLocale()) return *installed;
  return CharsetOfLocaleNames({Variable("LC_ALL"), Variable("LC_CTYPE"), Variable("LANG")});
}

}  // namespace vask::platform
