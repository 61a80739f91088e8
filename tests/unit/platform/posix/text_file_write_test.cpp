// Writing text files: the end-mark cut and line-end rule of Append, Rewrite, OpenKeep, undone
// writes.
#include <sys/resource.h>

#include <csignal>

#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

using TextFileWriteTest = LayerTest;

// Checks the bytes that writing through TextFile leaves on the host, with the code from IoResult
// beside them. The ways of opening differ in what they do to existing text: Append cuts the Ctrl-Z
// run at the end, Rewrite drops the whole content, and OpenKeep leaves it untouched. After Append
// the first write also ends an open last line, and this is held back until text is really written.
// A write that cannot complete must leave neither its text nor that line end behind.
TEST_F(TextFileWriteTest, AppendCutsTheEndMarkAndEndsAnOpenLineFirst) {
  const std::string y200(200, 'y');
  const std::string run5000(5000, '\x1A');
  struct Case {
    const char* name;
    std::string before;
    std::string after;  // once "b\r\n" is appended
  };
  // The two 128-byte rows put a Ctrl-Z at the 201st and at exactly the 128th byte from the end;
  // both stay, since text follows them. The run of 5000 must go whole, so the search for its start
  // has to reach back further than one 4096-byte read.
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
      {"CR counts as a line end", "a\r", "a\rb\r\n"},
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
    EXPECT_EQ(IoResult(), 0);
    EXPECT_EQ(box.Read("d/file.txt"), c.after);
  }
}

// "a" stays "a" because no text came that would have needed a new line, while the Ctrl-Z goes as
// soon as the file is opened.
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

TEST_F(TextFileWriteTest, OnlyTheFirstWriteEndsTheOpenLine) {
  box.Write("d/file.txt", "a");
  WriteThrough("D:\\file.txt", &TextFile::Append, {"b", "c\r\n"});
  EXPECT_EQ(box.Read("d/file.txt"), "a\r\nbc\r\n");
}

TEST_F(TextFileWriteTest, RewriteCreatesOrCutsAndPassesBytesUnchanged) {
  box.Write("d/file.txt", "old content");
  WriteThrough("D:\\FILE.TXT", &TextFile::Rewrite, {"\x80\xAF\x1A\r\n"});
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(box.Read("d/file.txt"), "\x80\xAF\x1A\r\n");
}

TEST_F(TextFileWriteTest, OpenKeepCreatesOrKeepsAndWritesAtTheEnd) {
  box.Write("d/kept.$$$", "a\x1A");
  WriteThrough("D:\\KEPT.$$$", &TextFile::OpenKeep, {"b"});
  WriteThrough("D:\\NEW.$$$", &TextFile::OpenKeep);
  EXPECT_EQ(IoResult(), 0);
  // Joined from two strings because in a single literal the b would be read as one more digit of
  // the hex escape.
  EXPECT_EQ(box.Read("d/kept.$$$"), std::string("a\x1A") + "b");
  EXPECT_TRUE(box.Exists("d/new.$$$"));
  EXPECT_EQ(box.Read("d/new.$$$"), "");
}

// The four operations share one signature, so a member pointer runs them alike. A refused open
// must leave the handle closed and the content whole, which matters most for Rewrite, as it would
// otherwise empty the file.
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
    EXPECT_EQ(IoResult(), 5);
    EXPECT_EQ(box.Read("d/ro.txt"), "kept");
  }
}

TEST_F(TextFileWriteTest, AppendNeedsAnExistingFile) {
  TextFile file;
  file.Assign("D:\\NONE.TXT");
  file.Append();
  EXPECT_EQ(IoResult(), 2);
  EXPECT_FALSE(box.Exists("d/none.txt"));
}

TEST_F(TextFileWriteTest, WritingADirectoryFails) {
  box.MakeDirs("d/OUT");
  TextFile file;
  file.Assign("D:\\OUT");
  file.Rewrite();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_NE(IoResult(), 0);
}

// The second Erase uses the name still assigned, and reports 2 because the first one removed the
// file.
TEST_F(TextFileWriteTest, EraseDeletesTheFileInAnyCaseAndFailsWhenMissing) {
  box.Write("d/0159004a.req", "");
  TextFile file;
  file.Assign("D:\\0159004A.REQ");
  file.Erase();
  EXPECT_EQ(IoResult(), 0);
  EXPECT_FALSE(box.Exists("d/0159004a.req"));
  file.Erase();
  EXPECT_EQ(IoResult(), 2);
}

TEST_F(TextFileWriteTest, CloseFailsWhenNotOpen) {
  TextFile file;
  file.Assign("D:\\file.txt");
  file.Close();
  EXPECT_EQ(IoResult(), 103);
  file.Rewrite();
  file.Close();
  EXPECT_EQ(IoResult(), 0);
  file.Close();
  EXPECT_EQ(IoResult(), 103);
}

// A file size limit turns the write into a short one, which must be undone.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored before the limit drops, since by default it would end the test process
  // instead of letting the write fail. Just the soft limit changes, so the destructor can raise it
  // again.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

// With 990 bytes there, CR LF and 20 more would make 1012, over the limit of 1000. The file must
// go back to 990 bytes, and the line must still count as open, so the later z comes after a CR LF
// of its own.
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
  EXPECT_EQ(IoResult(), 101);
  file.Write("z");
  file.Close();
  EXPECT_EQ(box.Read("d/file.txt"), before + "\r\nz");
}

}  // namespace
}  // namespace vask::platform::testing
