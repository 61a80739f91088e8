// Reading text files: CR, CR LF, lone LF, Ctrl-Z, the 255 cut, and reads that must fail.
#include "platform/layer_fixture.h"

namespace vask::host::testing {
namespace {

using TextFileReadTest = LayerTest;

// Reads sandbox files through TextFile by stricter DOS rules: CR ends a line and takes a following
// LF with it, an LF elsewhere is data, the first Ctrl-Z ends the file wherever it stands, and a
// line gives at most 255 characters. Lines, open state and the code from IoResult are compared.
// Failed opens leave the handle closed, and reading past the end is no error.
TEST_F(TextFileReadTest, SplitsLinesByTheDosRules) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  };
  const std::string longLine(300, 'a');
  // Of the 300 a's the last 45 are dropped, not passed on as another line: the next read gives
  // "next". In the split row the CR is byte 4096 and the LF byte 4097; an LF not joined to its CR
  // across two 4096-byte reads would show up in front of the y.
  const Case cases[] = {
      {"empty file", "", {}},
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"CR alone ends a line", "one\rtwo", {"one", "two"}},
      {"lone LF is an ordinary byte", "one\ntwo\r\n", {"one\ntwo"}},
      {"LF after CR LF starts the next line", "\r\n\n", {"", "\n"}},
      {"CR before CR LF", "a\r\r\n", {"a", ""}},
      {"empty line inside", "one\r\n\r\ntwo", {"one", "", "two"}},
      {"last line without end", "last", {"last"}},
      {"Ctrl-Z ends the file", "one\r\n\x1Atrailing\r\n", {"one"}},
      {"Ctrl-Z inside a line", "one\x1Atwo", {"one"}},
      {"long line cut at 255", longLine + "\r\nnext", {std::string(255, 'a'), "next"}},
      {"bytes above 127 unchanged", "\x80\xAF\xFF\r\n", {"\x80\xAF\xFF"}},
      {"CR LF split across reads", std::string(4095, 'x') + "\r\ny", {std::string(255, 'x'), "y"}},
      {"Ctrl-Z after a full read", std::string(4096, 'x') + "\x1A" + "z", {std::string(255, 'x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.Write("d/text.txt", c.content);
    EXPECT_EQ(ReadLines("D:\\TEXT.TXT"), c.lines);
    EXPECT_EQ(IoResult(), 0);
  }
}

// An empty string at the end looks like an empty line and leaves no code, so a caller has to ask
// Eof to tell them apart.
TEST_F(TextFileReadTest, ReadingAtTheEndGivesEmptyLines) {
  box.Write("d/text.txt", "only\x1A");
  TextFile file;
  file.Assign("D:\\text.txt");
  file.Reset();
  EXPECT_EQ(file.ReadLine(), "only");
  EXPECT_TRUE(file.Eof());
  EXPECT_EQ(file.ReadLine(), "");
  EXPECT_EQ(file.ReadLine(), "");
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(TextFileReadTest, OpeningFailsForMissingFilesAndDirectories) {
  box.MakeDirs("d/OUT");
  struct Case {
    const char* name;
    const char* file;
    int error;
  };
  const Case cases[] = {
      {"missing file", "D:\\NONE.TXT", 2},
      {"missing directory", "D:\\NONE\\A.TXT", 3},
      {"directory", "D:\\OUT", 5},
      {"path naming a directory", "D:\\OUT\\", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextFile file;
    file.Assign(c.file);
    file.Reset();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(IoResult(), c.error);
  }
}

TEST_F(TextFileReadTest, ReadOnlyFileCanBeRead) {
  box.Write("d/ro.txt", "kept\r\n");
  box.MakeReadOnly("d/ro.txt");
  EXPECT_EQ(ReadLines("D:\\RO.TXT"), std::vector<std::string>{"kept"});
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(TextFileReadTest, ReadingAHandleOpenForWritingFails) {
  TextFile file;
  file.Assign("D:\\new.txt");
  file.Rewrite();
  EXPECT_EQ(file.ReadLine(), "");
  EXPECT_NE(IoResult(), 0);
}

}  // namespace
}  // namespace vask::host::testing
