// MS-DOS wildcard matching: plain names match their case-folds, *.* matches all, case is ignored.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_sandbox.h"
#include "platform/dos/case_fold.h"
#include "platform/dos/wildcard.h"
#include "support/text.h"

using vask::fuzz::Require;
using vask::platform::MatchesWildcard;

namespace {

// Letter case as the configuration folds it: code page 866, Cyrillic included.
std::string Fold(std::string_view s, bool upper) {
  return upper ? vask::UpcaseText(s) : vask::platform::FoldCase(s);
}

struct Parts {
  std::string name, ext;
};

Parts Split(std::string_view s) {
  const size_t dot = s.rfind('.');
  if (dot == std::string_view::npos) return {std::string(s), {}};
  return {std::string(s.substr(0, dot)), std::string(s.substr(dot + 1))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t cut = all.find('\0');
  const std::string_view pattern = all.substr(0, cut);
  const std::string_view name =
      cut == std::string_view::npos ? std::string_view{} : all.substr(cut + 1);
  const bool match = MatchesWildcard(pattern, name);

  for (bool upper : {true, false}) {
    Require(MatchesWildcard(Fold(pattern, upper), name) == match,
            "pattern case changes the answer");
    Require(MatchesWildcard(pattern, Fold(name, upper)) == match, "name case changes the answer");
  }
  Require(MatchesWildcard("*.*", name), "*.* misses a name");

  const Parts n = Split(name);
  if (!vask::platform::HasWildcards(pattern)) {
    const Parts p = Split(pattern);
    const bool same =
        Fold(p.name, true) == Fold(n.name, true) && Fold(p.ext, true) == Fold(n.ext, true);
    Require(match == same, "a plain pattern matches other than its own case-folds");
    Require(MatchesWildcard(pattern, Fold(pattern, false)), "a plain pattern misses itself");
  }
  // Eight question marks take names of one to eight characters with that extension.
  const bool shortName = !n.name.empty() && n.name.size() <= 8;
  Require(MatchesWildcard("????????.req", name) == (shortName && Fold(n.ext, true) == "REQ"),
          "????????.req against a name");
  // name.* takes that name with any extension and without one.
  if (!n.name.empty() && !vask::platform::HasWildcards(n.name) &&
      n.name.find('.') == std::string::npos) {
    Require(MatchesWildcard(n.name + ".*", name), "name.* misses the name with its extension");
    Require(MatchesWildcard(n.name + ".*", n.name), "name.* misses the bare name");
  }
  return 0;
}
