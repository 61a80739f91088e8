// MS-DOS wildcard matching of names, each split into name and extension at its last dot.
#pragma once

#include <string_view>

namespace vask::platform {

bool HasWildcards(std::string_view name);

// "?" matches one character, or none at the end of its part; "*" matches the
// rest of its part; other characters match ignoring case (code page 866). Parts have no
// length limit, so `????????.req` still takes at most eight characters.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// A pattern split once, for a listing's many names; it views the pattern's text.
class Wildcard {
 public:
  explicit Wildcard(std::string_view pattern);
  bool Matches(std::string_view name) const;

  // How a part of the pattern is matched: told once, for the many names.
  enum class PartForm { Plain, OnlyQuestionMarks, Mixed };
  struct Part {
    std::string_view text;
    PartForm form;
  };

 private:
  Part name_;
  Part extension_;
};

}  // namespace vask::platform
