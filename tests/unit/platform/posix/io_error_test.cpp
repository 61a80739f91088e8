// The pending I/O error: held until asked, cleared by asking, reads and writes skipped meanwhile.
#include <functional>

#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

// Drives the layer with an error already pending and checks which calls still act. Each test
// plants the error with FailAnOpen, makes its calls and then takes the code with IoResult; taking
// it resets it to 0, so the order of the calls is part of what is tested. Text reads and writes do
// nothing until the code is taken, while creating, closing, deleting, making a directory and
// renaming do their work and leave the earlier code standing.
class PendingErrorTest : public LayerTest {
 protected:
  // Leaves "file not found" pending, as an unchecked failed open would.
  static void FailAnOpen() {
    TextFile missing;
    missing.Assign("D:\\MISSING.TXT");
    missing.Reset();
  }
};

TEST_F(PendingErrorTest, HeldUntilAskedAndAskingClearsIt) {
  FailAnOpen();
  EXPECT_EQ(IoResult(), IoError::kFileNotFound);
  EXPECT_EQ(IoResult(), IoError::kNone);
}

TEST_F(PendingErrorTest, ASuccessDoesNotClearAnEarlierFailure) {
  FailAnOpen();
  WriteThrough("D:\\new.txt", &TextFile::Rewrite);
  EXPECT_EQ(IoResult(), IoError::kFileNotFound);
}

TEST_F(PendingErrorTest, StartClearsIt) {
  FailAnOpen();
  box.StartLayer();
  EXPECT_EQ(IoResult(), IoError::kNone);
}

TEST_F(PendingErrorTest, WritesAreSkippedWhileAnErrorIsPending) {
  TextFile file;
  file.Assign("D:\\out.txt");
  file.Rewrite();
  FailAnOpen();
  file.Write("lost\r\n");
  EXPECT_EQ(IoResult(), IoError::kFileNotFound);
  file.Write("kept\r\n");
  file.Close();
  EXPECT_EQ(box.Read("d/out.txt"), "kept\r\n");
}

TEST_F(PendingErrorTest, ReadsAreSkippedWhileAnErrorIsPending) {
  box.Write("d/in.txt", "first\r\nsecond\r\n");
  TextFile file;
  file.Assign("D:\\in.txt");
  file.Reset();
  FailAnOpen();
  EXPECT_TRUE(file.Eof());
  EXPECT_EQ(file.ReadLine(), "");
  EXPECT_EQ(IoResult(), IoError::kFileNotFound);
  EXPECT_FALSE(file.Eof());
  EXPECT_EQ(file.ReadLine(), "first");
}

TEST_F(PendingErrorTest, OpensClosesDeletesAndDirectoryChangesAreCarriedOutRegardless) {
  box.Write("d/old.txt", "");
  box.Write("d/gone.txt", "");
  TextFile open;
  open.Assign("D:\\open.txt");
  open.Rewrite();
  struct Case {
    const char* name;
    std::function<void()> operation;
    std::function<bool()> done;
  };
  const Case cases[] = {
      {"create", [] { WriteThrough("D:\\created.txt", &TextFile::Rewrite); },
       [&] { return box.Exists("d/created.txt"); }},
      {"close", [&] { open.Close(); }, [&] { return !open.IsOpen(); }},
      {"delete",
       [] {
         TextFile file;
         file.Assign("D:\\gone.txt");
         file.Erase();
       },
       [&] { return !box.Exists("d/gone.txt"); }},
      {"make a directory", [] { MakeDir("D:\\NEWDIR"); }, [&] { return box.Exists("d/newdir"); }},
      {"rename", [] { Rename("D:\\old.txt", "D:\\renamed.txt"); },
       [&] { return box.Exists("d/renamed.txt"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FailAnOpen();
    c.operation();
    EXPECT_TRUE(c.done());
    EXPECT_EQ(IoResult(), IoError::kFileNotFound);
  }
}

}  // namespace
}  // namespace vask::platform::testing
