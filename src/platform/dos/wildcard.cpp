// MS-DOS wildcard matching without the 8.3 length limits.
#include "platform/dos/wildcard.h"

#include <algorithm>

#include "platform/dos/case_fold.h"

namespace vask::platform {
namespace {

struct Parts {
  std::string_view name;
  std::string_view extension;
};

Parts SplitAtLastDot(std::string_view text) {
  const size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) return {text, {}};
  return {text.substr(0, dot), text.substr(dot + 1)};
}

Wildcard::PartForm FormOf(std::string_view pattern) {
  if (pattern.find('*') != std::string_view::npos) return Wildcard::PartForm::Mixed;
  const size_t questions = static_cast<size_t>(std::count(pattern.begin(), pattern.end(), '?'));
  if (questions == 0) return Wildcard::PartForm::Plain;
  if (questions == pattern.size()) return Wildcard::PartForm::OnlyQuestionMarks;
  return Wildcard::PartForm::Mixed;
}

}  // namespace

bool Wildcard::MatchesMixed(std::string_view pattern, std::string_view text) {
  size_t at = 0;
  for (const char p : pattern) {
    if (p == '*') return true;
    if (at == text.size()) {
      if (p == '?') continue;  // "?" matches nothing once the part has ended
      return false;
    }
    if (p != '?' && UpperCp866(p) != UpperCp866(text[at])) return false;
    ++at;
  }
  return at == text.size();
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  return Wildcard(pattern).Matches(name);
}

Wildcard::Wildcard(std::string_view pattern) {
  const Parts p = SplitAtLastDot(pattern);
  name_ = {p.name, FormOf(p.name)};
  extension_ = {p.extension, FormOf(p.extension)};
}

}  // namespace vask::platform
