// Text files through the layer: the DOS reading rules, and writing, appending and deleting.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

using TextFileReadTest = LayerTest;

TEST_F(TextFileReadTest, SplitsLinesAtEveryLineEnd) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  };
  const std::string line300(300, 'a');
  const std::string line100k(100000, 'b');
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
    EXPECT_EQ(IoResult(), IoError::kNone);
  }
}

TEST_F(TextFileReadTest, ALineOfAMegabyteIsAReadError) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> before;  // the lines read before the failing one
  };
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
    EXPECT_EQ(IoResult(), IoError::kNone);
    EXPECT_EQ(file.ReadLine(), "");
    EXPECT_EQ(IoResult(), IoError::kReadFault);
    file.Close();
  }
}

TEST_F(TextFileReadTest, OpeningFailsForMissingFilesAndDirectories) {
  box.MakeDirs("d/OUT");
  struct Case {
    const char* name;
    const char* file;
    IoError error;
  };
  const Case cases[] = {
      {"missing file", "D:\\NONE.TXT", IoError::kFileNotFound},
      {"missing directory", "D:\\NONE\\A.TXT", IoError::kPathNotFound},
      {"directory", "D:\\OUT", IoError::kAccessDenied},
      {"path naming a directory", "D:\\OUT\\", IoError::kPathNotFound},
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
  EXPECT_EQ(IoResult(), IoError::kNone);
}

TEST_F(TextFileReadTest, ReadingAHandleOpenForWritingFails) {
  TextFile file;
  file.Assign("D:\\new.txt");
  file.Rewrite();
  EXPECT_EQ(file.ReadLine(), "");
  EXPECT_NE(IoResult(), IoError::kNone);
}

// The merge reads lines back where it read them before, into a buffer it
// keeps from look to look: the answer holds this read's bytes alone, none
// when the handle can't be read, and the failure is left pending.
TEST_F(TextFileReadTest, ReadAtGivesTheBytesAsTheyLieOrNone) {
  box.Write("d/in.txt", "one\r\ntwo\r\n");
  struct Row {
    const char* name;
    std::function<void(TextFile&)> before;
    uint64_t offset;
    size_t count;
    const char* bytes;
    IoError pending;
  };
  const auto open = [](TextFile& f) { f.Reset(); };
  const Row rows[] = {
      {"a line after the first", open, 5, 5, "two\r\n", IoError::kNone},
      {"fewer at the end", open, 8, 10, "\r\n", IoError::kNone},
      {"a handle never opened", [](TextFile&) {}, 0, 5, "", IoError::kFileNotOpen},
      {"a handle closed",
       [](TextFile& f) {
         f.Reset();
         f.Close();
       },
       0, 5, "", IoError::kFileNotOpen},
      {"an error pending",
       [](TextFile& f) {
         f.Reset();
         f.Write("x");
       },
       0, 5, "", IoError::kNotOpenForOutput},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TextFile file;
    file.Assign("D:\\IN.TXT");
    row.before(file);
    std::string bytes = "an earlier look's bytes";
    file.ReadAt(row.offset, row.count, bytes);
    EXPECT_EQ(bytes, row.bytes);
    EXPECT_EQ(IoResult(), row.pending);
  }
}

using TextFileWriteTest = LayerTest;

TEST_F(TextFileWriteTest, AppendCutsTheEndMarkAndEndsAnOpenLineFirst) {
  const std::string y200(200, 'y');
  const std::string run5000(5000, '\x1A');
  struct Case {
    const char* name;
    std::string before;
    std::string after;  // once "b\r\n" is appended
  };
  const Case cases[] = {
      {"line end present", "a\r\n", "a\r\nb\r\n"},
      {"Ctrl-Z at the end", "a\r\n\x1A", "a\r\nb\r\n"},
      {"a run of Ctrl-Z at the end goes whole", "a\r\n\x1A\x1A", "a\r\nb\r\n"},
      {"a run longer than a read goes whole", "a\n" + run5000, "a\nb\r\n"},
      {"no line end", "a", "a\r\nb\r\n"},
      {"no line end before the end mark", "a\x1A", "a\r\nb\r\n"},
      {"Ctrl-Z with text after it stays", "a\x1Arest", "a\x1Arest\r\nb\r\n"},
      {"Ctrl-Z starting the last line stays",
       "A\r\n\x1A"
       "B\r\n",
       "A\r\n\x1A"
       "B\r\nb\r\n"},
      {"only the run at the end goes", "a\x1A\r\n\x1A", "a\x1A\r\nb\r\n"},
      {"LF counts as a line end", "a\n", "a\nb\r\n"},
      // A reader that splits at LF alone would join the next line to it.
      {"a lone CR gets its LF", "a\r", "a\r\nb\r\n"},
      {"a lone CR before the end mark gets its LF", "a\n\r\x1A\x1A", "a\n\r\nb\r\n"},
      {"empty file", "", "b\r\n"},
      {"Ctrl-Z alone", "\x1A", "b\r\n"},
      {"nothing but a long run", run5000, "b\r\n"},
      {"Ctrl-Z before the last 128 bytes stays", "x\x1A" + y200, "x\x1A" + y200 + "\r\nb\r\n"},
      {"Ctrl-Z inside the last 128 bytes stays", y200 + "\x1A" + std::string(127, 'z'),
       y200 + "\x1A" + std::string(127, 'z') + "\r\nb\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.Write("d/file.txt", c.before);
    WriteThrough("D:\\FILE.TXT", &TextFile::Append, {"b\r\n"});
    EXPECT_EQ(IoResult(), IoError::kNone);
    EXPECT_EQ(box.Read("d/file.txt"), c.after);
  }
}

// The cut belongs to the open and the line end to the first write of text, so opening and closing
// again can shorten a file but does not add to it.
TEST_F(TextFileWriteTest, AppendWithoutAWriteLeavesTheTextAsItWas) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"no line end", "a", "a"},
      {"Ctrl-Z is cut all the same", "a\r\n\x1A", "a\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.Write("d/file.txt", c.before);
    WriteThrough("D:\\file.txt", &TextFile::Append, {""});
    EXPECT_EQ(box.Read("d/file.txt"), c.after);
  }
}

// The text is read by the reading rules, up to the end mark that the open cut.
TEST_F(TextFileWriteTest, AnAppendHandleReadsTheTextBeforeItsFirstWrite) {
  const std::string run5000(5000, '\x1A');
  const std::string many = std::string(4095, 'x') + "\r\n" + std::string(5000, 'y');
  struct Case {
    const char* name;
    std::optional<std::string> before;  // nullopt: missing, so the open creates it
    std::vector<std::string> lines;
    std::string after;  // once "b\r\n" is appended
  };
  const Case cases[] = {
      {"missing file: created, nothing to read", std::nullopt, {}, "b\r\n"},
      {"empty file", "", {}, "b\r\n"},
      {"line end present", "a\r\n", {"a"}, "a\r\nb\r\n"},
      {"no line end", "a", {"a"}, "a\r\nb\r\n"},
      {"Ctrl-Z at the end", "a\r\n\x1A", {"a"}, "a\r\nb\r\n"},
      {"Ctrl-Z right after the text", "a\x1A", {"a"}, "a\r\nb\r\n"},
      {"a run longer than a read at the end", "a\n" + run5000, {"a"}, "a\nb\r\n"},
      {"nothing but Ctrl-Z", "\x1A\x1A", {}, "b\r\n"},
      {"Ctrl-Z inside the last line is data", "a\x1Az", {"a\x1Az"}, "a\x1Az\r\nb\r\n"},
      {"Ctrl-Z starting the last line is data",
       "a\r\n\x1Az\r\n",
       {"a", "\x1Az"},
       "a\r\n\x1Az\r\nb\r\n"},
      {"lone CR and lone LF end lines", "a\rb\nc", {"a", "b", "c"}, "a\rb\nc\r\nb\r\n"},
      {"more than one read, CR LF split across them",
       many,
       {std::string(4095, 'x'), std::string(5000, 'y')},
       many + "\r\nb\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(box.Host("d/file.txt"));
    if (c.before) box.Write("d/file.txt", *c.before);
    TextFile file;
    file.Assign("D:\\FILE.TXT");
    file.AppendOrCreate();
    std::vector<std::string> lines;
    while (!file.Eof()) lines.push_back(file.ReadLine());
    file.Write("b\r\n");
    file.Close();
    EXPECT_EQ(IoResult(), IoError::kNone);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(box.Read("d/file.txt"), c.after);
  }
}

TEST_F(TextFileWriteTest, AnAppendHandleReadsByTheRulesOfReading) {
  struct Row {
    const char* name;
    std::string before;
    std::function<void(TextFile&)> act;  // after the open
    std::vector<std::string> lines;      // read after the act
    IoError code;
  };
  const Row rows[] = {
      {"a line of 1 MB is a read error",
       "a\r\n" + std::string(TextFile::kMaxLine, 'y'),
       [](TextFile&) {},
       {"a", ""},
       IoError::kReadFault},
      {"no reading after a write",
       "a\r\n",
       [](TextFile& f) { f.Write("b\r\n"); },
       {},
       IoError::kNotOpenForInput},
      {"bytes that another process appends after the open are not read",
       "a\r\n",
       [this](TextFile&) { box.Write("d/file.txt", "a\r\nc\r\n"); },
       {"a"},
       IoError::kNone},
      {"a file that another process cuts after the open ends there",
       "a\r\nb\r\n",
       [this](TextFile&) { box.Write("d/file.txt", "a\r\n"); },
       {"a"},
       IoError::kNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    box.Write("d/file.txt", row.before);
    TextFile file;
    file.Assign("D:\\FILE.TXT");
    file.Append();
    row.act(file);
    std::vector<std::string> lines;
    while (!file.Eof()) lines.push_back(file.ReadLine());
    file.Close();
    EXPECT_EQ(lines, row.lines);
    EXPECT_EQ(IoResult(), row.code);
  }
}

// The CR LF goes in once: the first write makes "a\r\nb", and the second continues that line
// although the file again lacks a line end.
TEST_F(TextFileWriteTest, OnlyTheFirstWriteEndsTheOpenLine) {
  box.Write("d/file.txt", "a");
  WriteThrough("D:\\file.txt", &TextFile::Append, {"b", "c\r\n"});
  EXPECT_EQ(box.Read("d/file.txt"), "a\r\nbc\r\n");
}

TEST_F(TextFileWriteTest, RewriteCreatesOrCutsAndPassesBytesUnchanged) {
  box.Write("d/file.txt", "old content");
  WriteThrough("D:\\FILE.TXT", &TextFile::Rewrite, {"\x80\xAF\x1A\r\n"});
  EXPECT_EQ(IoResult(), IoError::kNone);
  EXPECT_EQ(box.Read("d/file.txt"), "\x80\xAF\x1A\r\n");
}

TEST_F(TextFileWriteTest, OpenKeepCreatesOrKeepsAndWritesAtTheEnd) {
  box.Write("d/kept.$$$", "a\x1A");
  WriteThrough("D:\\KEPT.$$$", &TextFile::OpenKeep, {"b"});
  WriteThrough("D:\\NEW.$$$", &TextFile::OpenKeep);
  EXPECT_EQ(IoResult(), IoError::kNone);
  EXPECT_EQ(box.Read("d/kept.$$$"), std::string("a\x1A") + "b");
  EXPECT_TRUE(box.Exists("d/new.$$$"));
  EXPECT_EQ(box.Read("d/new.$$$"), "");
}

TEST_F(TextFileWriteTest, ReadOnlyFilesAreNeitherWrittenNorDeleted) {
  box.Write("d/ro.txt", "kept");
  box.MakeReadOnly("d/ro.txt");
  struct Case {
    const char* name;
    void (TextFile::*operation)();
  };
  const Case cases[] = {
      {"rewrite", &TextFile::Rewrite},
      {"append", &TextFile::Append},
      {"open keep", &TextFile::OpenKeep},
      {"erase", &TextFile::Erase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextFile file;
    file.Assign("D:\\RO.TXT");
    (file.*c.operation)();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(IoResult(), IoError::kAccessDenied);
    EXPECT_EQ(box.Read("d/ro.txt"), "kept");
  }
}

TEST_F(TextFileWriteTest, AppendNeedsAnExistingFile) {
  TextFile file;
  file.Assign("D:\\NONE.TXT");
  file.Append();
  EXPECT_EQ(IoResult(), IoError::kFileNotFound);
  EXPECT_FALSE(box.Exists("d/none.txt"));
}

TEST_F(TextFileWriteTest, WritingADirectoryFails) {
  box.MakeDirs("d/OUT");
  TextFile file;
  file.Assign("D:\\OUT");
  file.Rewrite();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_NE(IoResult(), IoError::kNone);
}

// A FIFO opens without a writer at the other end, and only then is it seen to
// be no plain file: the descriptor is given back with the refusal.
TEST_F(TextFileWriteTest, AFifoUnderTheNameIsRefusedAndLeavesNoDescriptorOpen) {
  box.MakeDirs("d/out");
  ASSERT_EQ(mkfifo(box.Host("d/out/01590043.flo").c_str(), 0644), 0);
  const struct {
    const char* name;
    void (TextFile::*open)();
  } rows[] = {
      {"read", &TextFile::Reset},
      {"append", &TextFile::Append},
      {"append or create", &TextFile::AppendOrCreate},
      {"open keep", &TextFile::OpenKeep},
      {"create", &TextFile::Rewrite},
  };
  constexpr int kTimes = 50;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto refused = [&] {
      TextFile file;
      file.Assign("D:\\OUT\\01590043.FLO");
      (file.*row.open)();
      EXPECT_FALSE(file.IsOpen());
      EXPECT_EQ(IoResult(), IoError::kAccessDenied);
    };
    refused();  // the directory's descriptor is kept
    const int before = OpenDescriptors();
    for (int i = 0; i < kTimes; ++i) refused();
    EXPECT_EQ(OpenDescriptors(), before);
  }
  EXPECT_TRUE(std::filesystem::is_fifo(box.Host("d/out/01590043.flo")));
}

TEST_F(TextFileWriteTest, EraseDeletesTheFileInAnyCaseAndFailsWhenMissing) {
  box.Write("d/0159004a.req", "");
  TextFile file;
  file.Assign("D:\\0159004A.REQ");
  file.Erase();
  EXPECT_EQ(IoResult(), IoError::kNone);
  EXPECT_FALSE(box.Exists("d/0159004a.req"));
  file.Erase();
  EXPECT_EQ(IoResult(), IoError::kFileNotFound);
}

TEST_F(TextFileWriteTest, CloseFailsWhenNotOpen) {
  TextFile file;
  file.Assign("D:\\file.txt");
  file.Close();
  EXPECT_EQ(IoResult(), IoError::kFileNotOpen);
  file.Rewrite();
  file.Close();
  EXPECT_EQ(IoResult(), IoError::kNone);
  file.Close();
  EXPECT_EQ(IoResult(), IoError::kFileNotOpen);
}

// A file size limit turns the write into a short one, which must be undone.
TEST_F(TextFileWriteTest, WriteThatCannotCompleteLeavesTheFileAsItWas) {
  const std::string before(990, 'x');
  box.Write("d/file.txt", before);
  TextFile file;
  file.Assign("D:\\file.txt");
  file.Append();
  {
    FileSizeLimit limit(1000);
    file.Write(std::string(20, 'y'));
  }
  EXPECT_EQ(IoResult(), IoError::kWriteFault);
  file.Write("z");
  file.Close();
  EXPECT_EQ(box.Read("d/file.txt"), before + "\r\nz");
}

// A handle used the wrong way leaves the code of that misuse pending.
TEST_F(TextFileWriteTest, EachMisuseHasItsOwnCode) {
  box.Write("d/in.txt", "line\r\n");
  struct Row {
    const char* name;
    std::function<void(TextFile&)> misuse;
    IoError code;
  };
  const Row rows[] = {
      {"close of a handle never opened", [](TextFile& f) { f.Close(); }, IoError::kFileNotOpen},
      {"read of a handle never opened", [](TextFile& f) { f.ReadLine(); }, IoError::kFileNotOpen},
      {"write to a handle never opened", [](TextFile& f) { f.Write("x"); }, IoError::kFileNotOpen},
      {"read of a file opened for writing",
       [](TextFile& f) {
         f.Assign("D:\\out.txt");
         f.Rewrite();
         f.ReadLine();
       },
       IoError::kNotOpenForInput},
      {"write to a file opened for reading",
       [](TextFile& f) {
         f.Assign("D:\\in.txt");
         f.Reset();
         f.Write("x");
       },
       IoError::kNotOpenForOutput},
      {"delete of an open file",
       [](TextFile& f) {
         f.Assign("D:\\in.txt");
         f.Reset();
         f.Erase();
       },
       IoError::kAccessDenied},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TextFile file;
    row.misuse(file);
    EXPECT_EQ(IoResult(), row.code);
  }
  EXPECT_EQ(box.Read("d/in.txt"), "line\r\n");
}

// A run started with standard input closed gets descriptor 0 for the first
// file it opens; a misuse of that file has the same code as of any other.
TEST_F(TextFileWriteTest, AFileOnDescriptorZeroIsOpenLikeAnyOther) {
  WriteThrough("D:\\WARM.TXT", &TextFile::Rewrite);  // the directory's descriptor is kept
  const StdinClosed noInput;
  TextFile file;
  file.Assign("D:\\out.txt");
  file.Rewrite();  // gets descriptor 0
  file.Write("x\r\n");
  EXPECT_EQ(IoResult(), IoError::kNone);
  file.ReadLine();
  EXPECT_EQ(IoResult(), IoError::kNotOpenForInput);
  file.Erase();
  EXPECT_EQ(IoResult(), IoError::kAccessDenied);
  file.Close();
  EXPECT_EQ(IoResult(), IoError::kNone);
  EXPECT_EQ(fcntl(0, F_GETFD), -1);  // closed, not kept
  file.Reset();                      // descriptor 0 again
  EXPECT_EQ(file.ReadLine(), "x");
  file.Close();
  EXPECT_EQ(IoResult(), IoError::kNone);
}

// A handle opened again, every way, gives the descriptor of its first open
// back before it takes a new one.
TEST_F(TextFileWriteTest, AHandleOpenedAgainHoldsOneDescriptor) {
  const struct {
    const char* way;
    void (TextFile::*open)();
  } ways[] = {
      {"Reset", &TextFile::Reset},
      {"Rewrite", &TextFile::Rewrite},
      {"OpenKeep", &TextFile::OpenKeep},
      {"Append", &TextFile::Append},
      {"AppendOrCreate", &TextFile::AppendOrCreate},
  };
  box.Write("d/file.txt", "old\r\n");
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    TextFile file;
    file.Assign("D:\\FILE.TXT");
    (file.*way.open)();
    const int before = OpenDescriptors();
    (file.*way.open)();
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(OpenDescriptors(), before);
    file.Close();
    EXPECT_EQ(IoResult(), IoError::kNone);
  }
}

// A file that was there before is opened by another path than one created
// anew; descriptor 0 is as good a handle there too.
TEST_F(TextFileWriteTest, AFileThereBeforeOpensOnDescriptorZeroEveryWay) {
  struct Case {
    const char* way;
    void (TextFile::*open)();
    std::string after;
  };
  const Case cases[] = {
      {"Rewrite", &TextFile::Rewrite, "new\r\n"},
      {"OpenKeep", &TextFile::OpenKeep, "old\r\nnew\r\n"},
      {"Append", &TextFile::Append, "old\r\nnew\r\n"},
      {"AppendOrCreate", &TextFile::AppendOrCreate, "old\r\nnew\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    WriteThrough("D:\\OLD.TXT", &TextFile::Rewrite, {"old\r\n"});  // seen, its directory kept
    {
      const StdinClosed noInput;
      WriteThrough("D:\\OLD.TXT", c.open, {"new\r\n"});
      EXPECT_EQ(IoResult(), IoError::kNone);
    }
    EXPECT_EQ(box.Read("d/old.txt"), c.after);
  }
}

}  // namespace
}  // namespace vask::platform::testing
