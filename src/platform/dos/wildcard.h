// MS-DOS wildcard matching of names, each split into name and extension at its last dot.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos/ascii_words.h"
#include "platform/dos/case_fold.h"

namespace vask::platform {

// Inline: every path the layer is given is asked, a word at a time, the last
// word overlapping the one before.
inline bool HasWildcards(std::string_view name) {
  const size_t size = name.size();
  if (size < 8) return name.find_first_of("?*") != std::string_view::npos;
  const auto holds = [&](size_t at) {
    const uint64_t word = ascii_words::Load(name.data() + at);
    return (ascii_words::Holds(word, '?') | ascii_words::Holds(word, '*')) != 0;
  };
  for (size_t at = 0; at + 8 < size; at += 8) {
    if (holds(at)) return true;
  }
  return holds(size - 8);
}

// "?" matches one character, or none at the end of its part; "*" matches the
// rest of its part; other characters match ignoring case (code page 866). Parts have no
// length limit, so `????????.req` still takes at most eight characters.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// A pattern split once, for a listing's many names; it views the pattern's text.
class Wildcard {
 public:
  explicit Wildcard(std::string_view pattern);
  // Inline: a walk asks it of every name of a listing.
  bool Matches(std::string_view name) const {
    const size_t dot = name.rfind('.');
    const std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    // A DOS name is never without its name part; only "*" stands in for a missing one.
    if (stem.empty() && !name_.text.empty() && name_.text[0] != '*') return false;
    // The extension first: in a listing it tells most names apart soonest.
    return MatchesPart(extension_, extension) && MatchesPart(name_, stem);
  }

  // How a part of the pattern is matched: told once, for the many names.
  enum class PartForm { Plain, OnlyQuestionMarks, Mixed };
  struct Part {
    std::string_view text;
    PartForm form;
  };

 private:
  static bool MatchesPart(const Part& pattern, std::string_view text) {
    switch (pattern.form) {
      case PartForm::Plain:
        return FoldAlike(pattern.text, text);
      case PartForm::OnlyQuestionMarks:
        return text.size() <= pattern.text.size();
      case PartForm::Mixed:
        break;
    }
    return MatchesMixed(pattern.text, text);
  }
  static bool MatchesMixed(std::string_view pattern, std::string_view text);

  Part name_;
  Part extension_;
};

}  // namespace vask::platform
