// Which lines a text file gives from the bytes already read, and which need the host again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host_calls.h"
#include "platform/host.h"
#include "platform/io_error_print.h"
#include "platform/text_file.h"
#include "sandbox.h"

namespace vask {
namespace {

using testing::Sandbox;
using testing::host_calls::Armed;
using testing::host_calls::HookScope;
using testing::host_calls::PathOf;

// The layer reads 4096 bytes at a time; each row puts something at that edge.
TEST(NextLineBuffered, IsTrueExactlyWhenTheNextLineNeedsNoRead) {
  // After "a\r\n", a line of `length` bytes ends at the edge with the byte after it.
  const auto toEdge = [](size_t length) { return "a\r\n" + std::string(length, 'x'); };
  struct Row {
    const char* name;
    std::string content;
  };
  const Row rows[] = {
      {"CR LF ending at the edge", toEdge(4091) + "\r\nnext\r\n"},
      {"CR at the edge, its LF after it", toEdge(4092) + "\r\nnext\r\n"},
      {"LF alone at the edge", toEdge(4092) + "\nnext\n"},
      {"CR alone at the edge, a line after it", toEdge(4092) + "\rnext\r"},
      {"a line running over the edge", "a\r\n" + std::string(5000, 'y') + "\r\nz"},
      {"Ctrl-Z bytes up to the edge, text after them", toEdge(4089) + "\r\n\x1A\x1A" + "z\r\n"},
      {"Ctrl-Z bytes inside a line before its end", "a\x1A\x1A\r\nb\x1A"},
      {"an end mark over the edge", toEdge(4089) + "\r\n" + std::string(100, '\x1A')},
      {"no line end at the file's end", "a\r\nb"},
      {"lone CR at the file's end", "a\r"},
      {"empty file", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    Sandbox box;
    box.WriteFile("d/x.txt", row.content);
    const std::string host = box.Host("d/x.txt");
    int reads = 0;
    Armed().read = [&](int fd) {
      if (PathOf(fd) == host) ++reads;
      return 0;
    };
    platform::TextFile file;
    file.Assign("D:\\X.TXT");
    file.Reset();
    for (int line = 1;; ++line) {
      SCOPED_TRACE(line);
      const bool buffered = file.NextLineBuffered();
      const int before = reads;
      if (file.Eof()) {
        EXPECT_EQ(buffered, reads == before);
        break;
      }
      file.ReadLine();
      EXPECT_EQ(buffered, reads == before);
    }
    file.Close();
    EXPECT_EQ(platform::IoResult(), platform::IoError::kNone);
  }
}

// Eof ends at once, with no read, where no file is open for reading; the
// answer must not come from a file the handle read before.
TEST(NextLineBuffered, IsTrueWhereNoFileIsOpenForReading) {
  struct Row {
    const char* name;
    std::function<void(platform::TextFile&)> use;
    platform::IoError result;
  };
  const Row rows[] = {
      {"a handle never opened", [](platform::TextFile&) {}, platform::IoError::kFileNotOpen},
      {"an open that found no file", [](platform::TextFile& file) { file.Reset(); },
       platform::IoError::kFileNotFound},
      {"an open that found no file, after another stopped within a line",
       [](platform::TextFile& file) {
         file.Assign("D:\\BEFORE.TXT");
         file.Reset();
         file.ReadLine();
         ASSERT_FALSE(file.NextLineBuffered());
         file.Assign("D:\\X.TXT");
         file.Reset();
       },
       platform::IoError::kFileNotFound},
      {"a file open for writing", [](platform::TextFile& file) { file.Rewrite(); },
       platform::IoError::kNotOpenForInput},
      {"an open for writing that failed, after a read stopped within a line",
       [](platform::TextFile& file) {
         file.Assign("D:\\BEFORE.TXT");
         file.Reset();
         file.ReadLine();
         ASSERT_FALSE(file.NextLineBuffered());
         file.Assign("D:\\NONE\\X.TXT");
         file.Rewrite();
       },
       platform::IoError::kPathNotFound},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    Sandbox box;
    box.WriteFile("d/before.txt", "a\r\n" + std::string(5000, 'y'));
    platform::TextFile file;
    file.Assign("D:\\X.TXT");
    row.use(file);
    int reads = 0;
    Armed().read = [&](int) {
      ++reads;
      return 0;
    };
    EXPECT_TRUE(file.NextLineBuffered());
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(platform::IoResult(), row.result);
  }
}

}  // namespace
}  // namespace vask
