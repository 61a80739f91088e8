// Folding names by the code page 866 letter table, and telling names already folded.
#include "platform/dos/case_fold.h"

#include <gtest/gtest.h>

#include <string>

namespace vask::platform {
namespace {

TEST(CaseFoldTest, TellsNamesThatFoldingLeavesAsTheyAre) {
  struct Row {
    const char* name;
    std::string text;
    bool folded;
  };
  const Row rows[] = {
      {"empty", "", true},
      {"an outbound name", "0159004a.req", true},
      {"a capital in the first eight bytes", "0159004A.req", false},
      {"a capital past them", "0159004a.reQ", false},
      {"a capital in the second eight", "0159004a.req.0000Z", false},
      {"the bytes around A-Z", "@[`{@[`{@[`{", true},
      {"a Cyrillic capital", "0159004a.\x80", false},
      {"a Cyrillic capital in a word",
       "\x9F"
       "0159004a.req",
       false},
      {"Cyrillic small letters and the bytes the table leaves", "\xA0\xAF\xE0\xEF\xF0\xF1\xFF",
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IsFolded(row.text), row.folded);
  }
}

// Every byte in every place of a name of two words and a tail: the answer is
// that of folding it.
TEST(CaseFoldTest, AFoldedNameIsOneThatFoldingLeavesUnchanged) {
  for (int byte = 0; byte < 256; ++byte) {
    for (size_t at = 0; at < 19; ++at) {
      std::string text(19, 'x');
      text[at] = static_cast<char>(byte);
      ASSERT_EQ(IsFolded(text), FoldCase(text) == text) << "byte " << byte << " at " << at;
    }
  }
}

}  // namespace
}  // namespace vask::platform
