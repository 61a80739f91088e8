// The name index sees other processes' changes through the directory's stamp and its own at once.
#include "platform/layer_fixture.h"

namespace vask::host::testing {
namespace {

using DirIndexTest = LayerTest;

bool Found(std::string_view pattern) {
  SearchHandle handle;
  FoundEntry entry;
  const bool found = FindFirst(pattern, 39, handle, entry) == 0;
  if (found) FindClose(handle);
  return found;
}

// The index of d/OUT is built while the directory's stamp lies an hour back,
// so whatever another process changes later moves the stamp, whatever the
// timestamp granularity of the file system.
class AgedIndexTest : public DirIndexTest {
 protected:
  void SetUp() override {
    DirIndexTest::SetUp();
    box.MakeDirs("d/OUT");
    box.Write("d/OUT/0159004a.req", "");
    box.AgeDir("d/OUT");
    ASSERT_TRUE(Found("D:\\OUT\\0159004A.REQ"));
    ASSERT_FALSE(Found("D:\\OUT\\01590043.BSY"));
  }
};

TEST_F(AgedIndexTest, SeesAnEntryThatAnotherProcessCreated) {
  box.Write("d/OUT/01590043.bsy", "");
  EXPECT_TRUE(Found("D:\\OUT\\01590043.BSY"));
}

TEST_F(AgedIndexTest, ForgetsAnEntryThatAnotherProcessRemoved) {
  std::filesystem::rename(box.Host("d/OUT/0159004a.req"), box.Host("d/OUT/0159004a.old"));
  EXPECT_FALSE(Found("D:\\OUT\\0159004A.REQ"));
  EXPECT_TRUE(Found("D:\\OUT\\0159004A.OLD"));
}

TEST_F(AgedIndexTest, OwnChangeDoesNotHideAnotherProcessesEarlierEntry) {
  box.Write("d/OUT/01590043.bsy", "");
  WriteThrough("D:\\OUT\\01590043.$$$", &TextFile::Rewrite);
  EXPECT_TRUE(Found("D:\\OUT\\01590043.BSY"));
}

TEST_F(AgedIndexTest, OwnChangesAreSeenUnderAnotherCase) {
  WriteThrough("D:\\OUT\\0159004B.$$$", &TextFile::Rewrite);
  EXPECT_TRUE(Found("D:\\OUT\\0159004B.$$$"));
  Rename("D:\\OUT\\0159004B.$$$", "D:\\OUT\\0159004B.BSY");
  EXPECT_TRUE(Found("D:\\OUT\\0159004B.BSY"));
  EXPECT_FALSE(Found("D:\\OUT\\0159004B.$$$"));
  TextFile request;
  request.Assign("D:\\OUT\\0159004A.REQ");
  request.Erase();
  EXPECT_FALSE(Found("D:\\OUT\\0159004A.REQ"));
  MakeDir("D:\\OUT\\0159004C.PNT");
  SearchHandle handle;
  FoundEntry entry;
  EXPECT_EQ(FindFirst("D:\\OUT\\0159004C.PNT", 16, handle, entry), 0);
  FindClose(handle);
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(box.Names("d/OUT"), (std::vector<std::string>{"0159004b.bsy", "0159004c.pnt"}));
}

TEST_F(DirIndexTest, MakeDirRefusesANameThatExistsInAnyCase) {
  box.MakeDirs("d/OUT/01590043.PNT");
  box.Write("d/OUT/file.txt", "");
  MakeDir("D:\\OUT\\01590043.pnt");
  EXPECT_NE(IoResult(), 0);
  MakeDir("D:\\OUT\\FILE.TXT");
  EXPECT_NE(IoResult(), 0);
  MakeDir("D:\\NONE\\sub");
  EXPECT_EQ(IoResult(), 3);
  EXPECT_EQ(box.Names("d/OUT"), (std::vector<std::string>{"01590043.PNT", "file.txt"}));
}

}  // namespace
}  // namespace vask::host::testing
