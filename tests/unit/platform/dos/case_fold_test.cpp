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

// Every byte in every place of names shorter than a word, of one word, of a
// word and a byte, of two words and of two words and a tail: the answer is
// that of folding it.
TEST(CaseFoldTest, AFoldedNameIsOneThatFoldingLeavesUnchanged) {
  for (const size_t length : {7, 8, 9, 16, 19}) {
    for (int byte = 0; byte < 256; ++byte) {
      for (size_t at = 0; at < length; ++at) {
        std::string text(length, 'x');
        text[at] = static_cast<char>(byte);
        ASSERT_EQ(IsFolded(text), FoldCase(text) == text)
            << "length " << length << ", byte " << byte << " at " << at;
      }
    }
  }
}

// Names are folded and compared a word at a time; each byte, in each place of
// names of those lengths, goes by the letter table all the same.
TEST(CaseFoldTest, EveryByteFoldsByTheTableWhereverItStands) {
  for (const size_t length : {7, 8, 9, 16, 19}) {
    for (int byte = 0; byte < 256; ++byte) {
      for (size_t at = 0; at < length; ++at) {
        std::string text(length, 'Q');
        text[at] = static_cast<char>(byte);
        std::string small(length, 'q');
        small[at] = LowerCp866(static_cast<char>(byte));
        std::string capital(length, 'Q');
        capital[at] = UpperCp866(static_cast<char>(byte));
        std::string other = small;
        other[at] = static_cast<char>(byte ^ 0x01);
        SCOPED_TRACE(testing::Message()
                     << "length " << length << ", byte " << byte << " at " << at);
        ASSERT_EQ(FoldCase(text), small);
        ASSERT_TRUE(FoldAlike(text, capital));
        ASSERT_TRUE(FoldAlike(small, capital));
        ASSERT_EQ(FoldAlike(text, other), UpperCp866(static_cast<char>(byte)) ==
                                              UpperCp866(static_cast<char>(byte ^ 0x01)));
      }
    }
  }
}

}  // namespace
}  // namespace vask::platform
