// The DOS line rules over bytes that come a chunk at a time, wherever the chunks split them.
#include "platform/dos/text_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vask::platform {
namespace {

// Hands out `bytes` in chunks of `size`, counting how often it was asked.
class ChunkedBytes {
 public:
  ChunkedBytes(std::string bytes, size_t size) : bytes_(std::move(bytes)), size_(size) {}
  void Refill(std::string& chunk) {
    ++refills;
    chunk = bytes_.substr(std::min(at_, bytes_.size()), size_);
    at_ += chunk.size();
  }
  int refills = 0;

 private:
  std::string bytes_;
  size_t size_;
  size_t at_ = 0;
};

std::vector<std::string> ReadAll(LineReader& reader, ByteSource source) {
  std::vector<std::string> lines;
  while (!reader.AtEnd(source)) {
    const std::optional<std::string> line = reader.ReadLine(source, 1000);
    if (!line) break;
    lines.push_back(*line);
  }
  return lines;
}

TEST(LineReaderTest, SplitsLinesWhereverTheChunksEnd) {
  struct Row {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string z = "\x1A";
  const Row rows[] = {
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"lone CR and lone LF", "ab\rcd\nef", {"ab", "cd", "ef"}},
      {"CR CR LF is two ends", "a\r\r\nb", {"a", "", "b"}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"CR as the last byte", "ab\r", {"ab"}},
      {"a run of Ctrl-Z that reaches the end", "ab\r\n" + z + z + z + z, {"ab"}},
      {"a run of Ctrl-Z after an open line", "ab" + z + z + z, {"ab"}},
      {"a run of Ctrl-Z with text after it is data",
       "a" + z + z + z + "b\r\nc",
       {"a" + z + z + z + "b", "c"}},
      {"a run of Ctrl-Z starting a line is data", "a\n" + z + z + "b", {"a", z + z + "b"}},
      {"a run of Ctrl-Z before a line end is data", "a" + z + z + "\r\nb", {"a" + z + z, "b"}},
      {"Ctrl-Z alone", z, {}},
  };
  for (const Row& row : rows) {
    for (const size_t chunk : {1, 2, 3, 5, 4096}) {
      SCOPED_TRACE(std::string(row.name) + ", chunks of " + std::to_string(chunk));
      ChunkedBytes source(row.bytes, chunk);
      LineReader reader;
      EXPECT_EQ(ReadAll(reader, source), row.lines);
    }
  }
}

TEST(LineReaderTest, ALineThatReachesTheLimitIsRefused) {
  struct Row {
    const char* name;
    std::string bytes;
    std::vector<std::string> before;  // the lines given before the refused one
  };
  const Row rows[] = {
      {"a line one byte short of the limit", "12345678\nabcdefghi\n", {"12345678"}},
      {"a line without its end", "abcdefghijkl", {}},
      {"a held run of Ctrl-Z counts", std::string(12, '\x1A') + "z\n", {}},
  };
  for (const Row& row : rows) {
    for (const size_t chunk : {1, 4, 4096}) {
      SCOPED_TRACE(std::string(row.name) + ", chunks of " + std::to_string(chunk));
      ChunkedBytes source(row.bytes, chunk);
      LineReader reader;
      for (const std::string& line : row.before) {
        ASSERT_FALSE(reader.AtEnd(source));
        EXPECT_EQ(reader.ReadLine(source, 9), line);
      }
      ASSERT_FALSE(reader.AtEnd(source));
      EXPECT_EQ(reader.ReadLine(source, 9), std::nullopt);
    }
  }
}

// A line that NextLineBuffered promises must come without another Refill.
TEST(LineReaderTest, NextLineBufferedKeepsItsPromise) {
  struct Row {
    const char* name;
    std::string bytes;
    size_t chunk;
    size_t linesRead;
    bool buffered;
  };
  const Row rows[] = {
      {"nothing read yet", "a\nb\n", 4096, 0, false},
      {"the next line ends with LF in the chunk", "a\nb\n", 4096, 1, true},
      {"the next line has no end in the chunk", "a\nbbbb\n", 4, 1, false},
      {"a CR that ends the chunk may have an LF next", "a\nb\rc", 4, 1, false},
      {"a CR with a byte after it in the chunk", "a\nb\rc", 4096, 1, true},
      {"a Ctrl-Z before the line end", "a\nb\x1A\n", 4096, 1, true},
      {"the source has ended", "a", 1, 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ChunkedBytes source(row.bytes, row.chunk);
    LineReader reader;
    for (size_t i = 0; i < row.linesRead; ++i) {
      ASSERT_FALSE(reader.AtEnd(source));
      ASSERT_TRUE(reader.ReadLine(source, 1000));
    }
    EXPECT_EQ(reader.NextLineBuffered(), row.buffered);
    if (!row.buffered) continue;
    const int refills = source.refills;
    if (!reader.AtEnd(source)) {
      EXPECT_TRUE(reader.ReadLine(source, 1000));
    }
    EXPECT_EQ(source.refills, refills);
  }
}

TEST(LineReaderTest, RestartForgetsWhatWasRead) {
  ChunkedBytes first("old\npart", 4096);
  LineReader reader;
  ASSERT_FALSE(reader.AtEnd(first));
  EXPECT_EQ(reader.ReadLine(first, 1000), "old");
  reader.Restart();
  ChunkedBytes second("new\n", 4096);
  EXPECT_EQ(ReadAll(reader, second), std::vector<std::string>{"new"});
}

TEST(BeforeEndMarkTest, DropsTheRunOfCtrlZThatEndsTheTail) {
  struct Row {
    const char* name;
    std::string tail;
    std::string text;
  };
  const Row rows[] = {
      {"no end mark", "ab\r\n", "ab\r\n"},
      {"one Ctrl-Z", "ab\x1A", "ab"},
      {"a run of Ctrl-Z", "ab\r\n\x1A\x1A\x1A", "ab\r\n"},
      {"a Ctrl-Z inside stays",
       "a\x1A"
       "b\x1A",
       "a\x1A"
       "b"},
      {"nothing but Ctrl-Z", "\x1A\x1A", ""},
      {"empty", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(BeforeEndMark(row.tail), row.text);
  }
}

}  // namespace
}  // namespace vask::platform
