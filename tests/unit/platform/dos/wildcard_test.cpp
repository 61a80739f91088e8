// MS-DOS wildcard matching on the name and the extension, without 8.3 limits.
#include "platform/dos/wildcard.h"

#include <gtest/gtest.h>

namespace vask::platform {
namespace {

TEST(WildcardTest, MatchesNameAndExtensionSeparately) {
  struct Case {
    const char* name;
    const char* pattern;
    const char* entry;
    bool matches;
  };
  const Case cases[] = {
      {"eight ? take eight", "????????.req", "0159004a.req", true},
      {"eight ? take one", "????????.req", "1.req", true},
      {"eight ? refuse nine", "????????.req", "123456789.req", false},
      {"eight ? need a name part", "????????.req", ".req", false},
      {"extension ignores case", "????????.req", "0159004A.REQ", true},
      {"split at the last dot", "????????.req", "0159004a.req.bak", false},
      {"name.* with an extension", "name.*", "name.txt", true},
      {"name.* without an extension", "name.*", "name", true},
      {"name.* ignores case", "out.*", "OUT.003", true},
      {"name.* wants that name", "name.*", "names.txt", false},
      {"*.txt on a long name", "*.txt", "report-2026.txt", true},
      {"*.txt wants the last extension", "*.txt", "report.txt.gz", false},
      {"*.txt after an inner dot", "*.txt", "archive.tar.txt", true},
      {"* alone wants no extension", "*", "readme", true},
      {"* alone refuses an extension", "*", "readme.txt", false},
      {"*.* takes every name", "*.*", "a.b.c", true},
      {"*.* takes a name without dot", "*.*", "noext", true},
      {"* stands for a missing name part", "*.req", ".req", true},
      {"plain name in another case", "0159004A.REQ", "0159004a.req", true},
      {"plain name wants the whole extension", "0159004A.REQ", "0159004a.req2", false},
      {"plain long name", "averylongname.text", "AVERYLONGNAME.TEXT", true},
      {"? takes one character", "a?c", "abc", true},
      {"? before more pattern needs a character", "a?c", "ac", false},
      {"? takes none at the end", "ab?", "ab", true},
      {"? takes none at the end of each part", "ab??.t?", "ab.t", true},
      {"? takes only one", "?.txt", "ab.txt", false},
      {"* ends the part's pattern", "a*z", "abc", true},
      {"shorter name", "abc", "ab", false},
      {"longer name", "ab", "abc", false},
      {"code page 866 letters fold: А and а", "\x80.txt", "\xA0.txt", true},
      {"code page 866 letters fold: Я and я", "\xEF.txt", "\x9F.TXT", true},
      {"code page 866 letters fold in the extension", "a.\xE0", "A.\x90", true},
      {"ё is not folded", "\xF0.txt", "\xF1.txt", false},
      {"plain extension wants its length", "0159004A.REQ", "0159004a.re", false},
      {"only ? in the extension take fewer", "a.???", "a.re", true},
      {"only ? in the extension take no more", "a.???", "a.reqs", false},
      {"plain long Cyrillic name folds", "\x80\x81\x82\x83\x84\x85\x86\x87\x88.txt",
       "\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8.TXT", true},
      {"plain long Cyrillic name wants each letter", "\x80\x81\x82\x83\x84\x85\x86\x87\x88.txt",
       "\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA9.TXT", false},
      {"line drawing is no letter", "\xB0.txt", "\xD0.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MatchesWildcard(c.pattern, c.entry), c.matches);
  }
}

// Looked for a word at a time: a ? or * in the first word, a later one, the
// tail; bytes above 127 whose low seven bits are ? or * are none.
TEST(WildcardTest, HasWildcards) {
  struct Row {
    const char* name;
    const char* text;
    bool has;
  };
  const Row rows[] = {
      {"? in a short name", "a?b", true},
      {"* first", "*.req", true},
      {"none", "0159004A.REQ", false},
      {"? in the second word", "D:\\OUT\\0159004?.REQ", true},
      {"* in the tail", "D:\\OUT\\0159004A.RE*", true},
      {"? and * with the high bit", "D:\\OUT\\\xBF\xAA\xBF\xAA.REQ\xBF", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(HasWildcards(row.text), row.has);
  }
}

}  // namespace
}  // namespace vask::platform
