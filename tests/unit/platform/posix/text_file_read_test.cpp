// Reading text files: CR, LF and CR LF, the Ctrl-Z end mark, whole lines, reads that must fail.
#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

using TextFileReadTest = LayerTest;

// Each row puts raw bytes on the host and compares the lines read back. CR LF is one line end but
// LF CR is two, so "a\n\rb" gives "a", an empty line and "b". Ctrl-Z ends the text only when
// nothing but Ctrl-Z follows up to the end of the file; with anything after it, even a line end,
// it is part of the line.
TEST_F(TextFileReadTest, SplitsLinesAtEveryLineEnd) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  };
  const std::string line300(300, 'a');
  const std::string line100k(100000, 'b');
  // Long enough that the reader cannot tell from one read whether the run is the end mark or data;
  // the table has it both ways, at the end of the file and with a "b" after it. In the rows of
  // 4095 and 4096 characters, the CR is byte 4096 and the LF byte 4097, or the Ctrl-Z is byte
  // 4097, so the deciding byte lies just past a 4096-byte block.
  const std::string run5000(5000, '\x1A');
  const Case cases[] = {
      {"empty file", "", {}},
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"CR alone ends a line", "one\rtwo\r", {"one", "two"}},
      {"LF alone ends a line", "one\ntwo\n", {"one", "two"}},
      {"mixed line ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"LF after CR LF is an empty line", "\r\n\n", {"", ""}},
      {"CR before CR LF", "a\r\r\n", {"a", ""}},
      {"empty lines inside", "one\n\ntwo", {"one", "", "two"}},
      {"last line without end", "last", {"last"}},
      {"Ctrl-Z at the end", "one\r\n\x1A", {"one"}},
      {"Ctrl-Z at the end of an open line", "one\x1A", {"one"}},
      {"a run of Ctrl-Z at the end", "one\r\n\x1A\x1A\x1A", {"one"}},
      {"a run longer than a read at the end", "one\n" + run5000, {"one"}},
      {"Ctrl-Z alone", "\x1A", {}},
      {"Ctrl-Z inside a line is data", "one\x1Atwo\r\n", {"one\x1Atwo"}},
      {"Ctrl-Z starting a line is data",
       "A\r\n\x1A"
       "B\r\n",
       {"A",
        "\x1A"
        "B"}},
      {"Ctrl-Z before a line end is data", "A\x1A\x1A\r\nB", {"A\x1A\x1A", "B"}},
      {"Ctrl-Z runs longer than a read are data", "a" + run5000 + "b", {"a" + run5000 + "b"}},
      {"line of 300 characters comes back whole", line300 + "\r\nnext", {line300, "next"}},
      {"line of 100,000 characters comes back whole", line100k + "\nnext", {line100k, "next"}},
      {"bytes above 127 and NUL unchanged",
       std::string("\x80\xAF\xFF\0z\r\n", 7),
       {std::string("\x80\xAF\xFF\0z", 5)}},
      {"CR LF split across reads", std::string(4095, 'x') + "\r\ny", {std::string(4095, 'x'), "y"}},
      {"Ctrl-Z after a full read", std::string(4096, 'x') + "\x1A", {std::string(4096, 'x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.Write("d/text.txt", c.content);
    EXPECT_EQ(ReadLines("D:\\TEXT.TXT"), c.lines);
    EXPECT_EQ(IoResult(), 0);
  }
}

TEST_F(TextFileReadTest, ALineOfAMegabyteIsAReadError) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> before;  // the lines read before the failing one
  };
  // The longest line that is still accepted; a line of kMaxLine characters fails. The limit holds
  // for each line and not for the file: in the third row this line is read, and the next one, two
  // characters longer, is the one that fails.
  const std::string justFits(TextFile::kMaxLine - 1, 'x');
  const Case cases[] = {
      {"1 MB of text", "a\r\n" + std::string(TextFile::kMaxLine, 'y') + "\r\nb\r\n", {"a"}},
      {"1 MB of Ctrl-Z bytes with text after them",
       std::string(TextFile::kMaxLine, '\x1A') + "z\r\n",
       {}},
      {"one byte short of 1 MB, then the limit", justFits + "\n" + justFits + "xx", {justFits}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.Write("d/text.txt", c.content);
    TextFile file;
    file.Assign("D:\\text.txt");
    file.Reset();
    for (const std::string& line : c.before) {
      ASSERT_FALSE(file.Eof());
      EXPECT_EQ(file.ReadLine(), line);
    }
    // Asked before the failing read, so that the code 100 below can only come from that read.
    EXPECT_EQ(IoResult(), 0);
    // The overlong line gives an empty string, not its first part. In the Ctrl-Z row this is the
    // very first read: the "z" after the run makes all those bytes data, and they count towards
    // the limit.
    EXPECT_EQ(file.ReadLine(), "");
    EXPECT_EQ(IoResult(), 100);
    file.Close();
  }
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
  // "D:\\OUT" names the directory itself and gives 5, while the trailing backslash turns it into a
  // path without a file name and gives 3. Taking the code at the end of each row keeps it out of
  // the next.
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
  // The handle is open, but Rewrite opened it for writing, so the read yields an empty string and
  // leaves an error. Which code it is stays open here.
  EXPECT_EQ(file.ReadLine(), "");
  EXPECT_NE(IoResult(), 0);
}

}  // namespace
}  // namespace vask::platform::testing
