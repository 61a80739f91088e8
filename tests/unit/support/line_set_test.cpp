// A set of lines by hash and position: a line is found only where the bytes hold it.
#include "support/line_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vask {
namespace {

uint64_t OneHashForAll(std::string_view /*line*/) { return 0x9e3779b97f4a7c15; }

// Where each line of `text` starts, by the DOS line rules.
std::vector<uint64_t> LineStarts(std::string_view text) {
  std::vector<uint64_t> starts;
  for (size_t at = 0; at < text.size();) {
    starts.push_back(at);
    const size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) break;
    at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return starts;
}

// The set as a merge fills it from a target file, asked whether the file holds a line.
bool Holds(LineSet::Hash hash, std::string_view file, std::string_view folded) {
  LineSet set(hash);
  for (const uint64_t at : LineStarts(file)) {
    const size_t end = std::min(file.find_first_of("\r\n", at), file.size());
    std::string line(file.substr(at, end - at));
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    set.Insert(set.HashLine(line), at);
  }
  return set.Contains(set.HashLine(folded),
                      [&](uint64_t at) { return LineStartsWith(file.substr(at), folded); });
}

// Lines ahead of a row's own: more than the few that a set looks through in a row.
std::string Padding() {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "pad" + std::to_string(i) + "\r\n";
  return text;
}

TEST(LineSet, FindsALineOnlyWhereTheFileHoldsIt) {
  struct Row {
    const char* name;
    std::string_view file;
    const char* line;  // upper-cased, as a merge looks it up
    bool want;
  } rows[] = {
      {"first of two", "a.zip\r\nb.zip\r\n", "A.ZIP", true},
      {"second of two", "a.zip\r\nb.zip\r\n", "B.ZIP", true},
      {"not there", "a.zip\r\nb.zip\r\n", "C.ZIP", false},
      {"a longer line holds the line and more", "file1x\r\n", "FILE1", false},
      {"a shorter line is part of the line", "file1\r\n", "FILE1X", false},
      {"the longer of two that start alike", "file1\r\nfile10\r\n", "FILE10", true},
      {"the shorter of two that start alike", "file10\r\nfile1\r\n", "FILE1", true},
      {"alike but the last byte", "file1\r\nfile2\r\n", "FILE3", false},
      {"an empty line among others", "a\r\n\r\nb\r\n", "", true},
      {"no empty line", "a\r\nb\r\n", "", false},
      {"an empty line is no part of the next", "\r\nab\r\n", "AB", true},
      {"the last line without a line end", "a\r\nlast", "LAST", true},
      {"the start of the last line", "a\r\nlast", "LAS", false},
      {"past the last line", "a\r\nlast", "LASTX", false},
      {"lone CR and lone LF end lines", "a\rb\nc", "B", true},
      {"letter case aside", "MiXeD\r\n", "MIXED", true},
  };
  for (const Row& row : rows) {
    for (const bool padded : {false, true}) {
      const std::string file = (padded ? Padding() : std::string()) + std::string(row.file);
      for (const LineSet::Hash hash : {LineSet::Hash{LineSet::HashOf}, &OneHashForAll}) {
        SCOPED_TRACE(testing::Message() << row.name << (padded ? ", after many lines" : "")
                                        << (hash == &OneHashForAll ? ", one hash for all" : ""));
        EXPECT_EQ(Holds(hash, file, row.line), row.want);
      }
    }
  }
}

// Lines enough to make every part of the table grow, shared hash or not.
TEST(LineSet, HoldsEveryLineThroughGrowth) {
  for (const auto& [hash, count] :
       {std::pair{LineSet::Hash{LineSet::HashOf}, 50'000}, std::pair{&OneHashForAll, 300}}) {
    SCOPED_TRACE(testing::Message() << count << " lines");
    std::string file;
    for (int i = 0; i < count; ++i) file += "F" + std::to_string(i) + "\r\n";
    EXPECT_TRUE(Holds(hash, file, "F0"));
    EXPECT_TRUE(Holds(hash, file, "F" + std::to_string(count - 1)));
    EXPECT_FALSE(Holds(hash, file, "F" + std::to_string(count)));
  }
}

TEST(LineSet, AfterClearNoEarlierLineIsOffered) {
  for (const int before : {2, 40'000, 400'000}) {
    SCOPED_TRACE(testing::Message() << before << " lines before");
    LineSet set;
    for (int i = 0; i < before; ++i) set.Insert(set.HashLine("OLD" + std::to_string(i)), i);
    set.Clear();
    set.Insert(set.HashLine("NEW"), 7);
    std::vector<uint64_t> offered;
    for (int i = 0; i < before; ++i) {
      set.Contains(set.HashLine("OLD" + std::to_string(i)), [&](uint64_t at) {
        offered.push_back(at);
        return false;
      });
    }
    EXPECT_EQ(offered, std::vector<uint64_t>{}) << "only a hash's own tag and part is offered";
    EXPECT_TRUE(set.Contains(set.HashLine("NEW"), [](uint64_t at) { return at == 7; }));
    set.Clear();
    EXPECT_FALSE(set.Contains(set.HashLine("NEW"), [](uint64_t) { return true; }))
        << "a line put in after a Clear goes with the next";
  }
}

// A position is kept whole however far into a file the line lies.
TEST(LineSet, OffersThePositionItWasGiven) {
  for (const uint64_t position : {uint64_t{0}, uint64_t{1} << 39, (uint64_t{1} << 40) - 2,
                                  (uint64_t{1} << 40) - 1, uint64_t{1} << 50}) {
    for (const int others : {0, 20}) {
      SCOPED_TRACE(testing::Message() << position << " after " << others << " other lines");
      LineSet set(&OneHashForAll);
      // Another part and tag: never offered for hash 0.
      for (int i = 0; i < others; ++i) set.Insert(~uint64_t{0}, 100 + i);
      set.Insert(0, 5);
      set.Insert(0, position);
      std::vector<uint64_t> offered;
      set.Contains(0, [&](uint64_t at) {
        offered.push_back(at);
        return false;
      });
      std::sort(offered.begin(), offered.end());
      EXPECT_EQ(offered, (std::vector<uint64_t>{std::min<uint64_t>(5, position),
                                                std::max<uint64_t>(5, position)}));
    }
  }
}

}  // namespace
}  // namespace vask
