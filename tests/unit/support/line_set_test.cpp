// A set of lines kept in room of its own while few, hashed once many, emptied for the next file.
#include "support/line_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vask {
namespace {

std::vector<std::string> Lines(int count, const std::string& stem) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(stem + std::to_string(i));
  return lines;
}

// Few lines are looked through, more are hashed: both hold exactly what went in.
TEST(LineSet, HoldsWhatWentInAndNothingElse) {
  for (const int count : {0, 1, 16, 17, 40}) {
    SCOPED_TRACE(testing::Message() << count << " lines");
    LineSet set;
    for (const std::string& line : Lines(count, "FILE")) set.Insert(line);
    for (const std::string& line : Lines(count, "FILE")) EXPECT_TRUE(set.Contains(line));
    EXPECT_FALSE(set.Contains("FILE" + std::to_string(count)));
    EXPECT_FALSE(set.Contains(""));
  }
}

// The next merge's set: the room of the lines before is used again, but none
// of them is in it.
TEST(LineSet, AfterClearNoEarlierLineIsFound) {
  for (const int before : {2, 40}) {
    SCOPED_TRACE(testing::Message() << before << " lines before");
    LineSet set;
    for (const std::string& line : Lines(before, "OLD")) set.Insert(line);
    set.Clear();
    set.Insert("NEW");
    for (const std::string& line : Lines(before, "OLD")) EXPECT_FALSE(set.Contains(line));
    EXPECT_TRUE(set.Contains("NEW"));
  }
}

TEST(LineSet, TheEmptyLineIsALine) {
  LineSet set;
  EXPECT_FALSE(set.Contains(""));
  set.Insert("");
  EXPECT_TRUE(set.Contains(""));
}

}  // namespace
}  // namespace vask
