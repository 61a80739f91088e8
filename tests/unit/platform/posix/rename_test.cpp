// The rename that never replaces: targets in any case, read-only sources, lower-case targets.
#include <filesystem>
#include <functional>

#include "platform/failure_text.h"
#include "platform/io_error.h"
#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

// Checks renames by their error code and by what the host directory holds afterwards. Each test
// starts with one file, 01590043.$$$, in d/OUT, and addresses it through DOS names in varying
// case. The source is found whatever its case, the target is stored in lower case, and an existing
// entry that differs from the target only in case blocks the rename. A refused rename must leave
// the source where it was.
class RenameTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    box.MakeDirs("d/OUT");
    box.Write("d/OUT/01590043.$$$", "");
  }
};

TEST_F(RenameTest, TargetIsStoredInLowerCase) {
  Rename("D:\\OUT\\01590043.$$$", "D:\\OUT\\01590043.BSY");
  EXPECT_EQ(IoResult(), IoError::kNone);
  EXPECT_EQ(box.Names("d/OUT"), std::vector<std::string>{"01590043.bsy"});
}

// Only ASCII letters are stored in lower case: a name with code page 866
// capitals is its own spelling, one that no other entry holds.
TEST_F(RenameTest, ATargetWithCodePage866CapitalsIsStoredAsGiven) {
  const struct {
    const char* name;
    const char* target;
    const char* stored;
  } rows[] = {
      {"shorter than a word", "\x90\x9F.TXT", "\x90\x9F.txt"},                     // "РЯ.TXT"
      {"a word or more", "\x8F\x80\x8A\x85\x92.TXT", "\x8F\x80\x8A\x85\x92.txt"},  // "ПАКЕТ.TXT"
      {"the capital in the last word",
       "0159004A.\x90\x9F"
       "A",
       "0159004a.\x90\x9F"
       "a"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    box.Write("d/OUT/01590043.$$$", "data");
    Rename("D:\\OUT\\01590043.$$$", std::string("D:\\OUT\\") + row.target);
    EXPECT_EQ(IoResult(), IoError::kNone);
    EXPECT_EQ(box.Names("d/OUT"), std::vector<std::string>{row.stored});
    std::filesystem::remove(box.Host(std::string("d/OUT/") + row.stored));
  }
}

TEST_F(RenameTest, SourceIsFoundInAnyCase) {
  box.Write("d/OUT/0159004A.TMP", "data");
  Rename("D:\\out\\0159004a.tmp", "D:\\OUT\\0159004A.REQ");
  EXPECT_EQ(IoResult(), IoError::kNone);
  EXPECT_EQ(box.Read("d/OUT/0159004a.req"), "data");
  EXPECT_FALSE(box.Exists("d/OUT/0159004A.TMP"));
}

TEST_F(RenameTest, NeverReplacesAnEntryOfTheNewNameInAnyCase) {
  const char* flags[] = {"01590043.bsy", "01590043.BSY", "01590043.Bsy"};
  for (const char* flag : flags) {
    SCOPED_TRACE(flag);
    const std::string held = std::string("d/OUT/") + flag;
    box.Write(held, "mailer");
    Rename("D:\\OUT\\01590043.$$$", "D:\\OUT\\01590043.bsy");
    EXPECT_NE(IoResult(), IoError::kNone);
    EXPECT_EQ(box.Read(held), "mailer");
    EXPECT_TRUE(box.Exists("d/OUT/01590043.$$$"));
    EXPECT_EQ(box.Names("d/OUT").size(), 2u);
    std::filesystem::remove(box.Host(held));
  }
}

// A variant that no lookup can open (a dangling link) is seen only once the
// rename is made, which is then taken back: the file keeps the spelling it
// had, and is found in any case afterwards.
TEST_F(RenameTest, ARenameTakenBackLeavesTheFileFoundInAnyCase) {
  box.Write("d/OUT/0159004A.TMP", "data");
  std::filesystem::create_symlink("nowhere", box.Host("d/OUT/0159004A.BSY"));
  Rename("D:\\OUT\\0159004a.tmp", "D:\\OUT\\0159004A.BSY");
  EXPECT_EQ(IoResult(), IoError::kAccessDenied);
  EXPECT_EQ(box.Read("d/OUT/0159004A.TMP"), "data");
  EXPECT_TRUE(Found("D:\\OUT\\0159004a.tmp"));
}

TEST_F(RenameTest, DirectoryOfTheNewNameBlocksToo) {
  box.MakeDirs("d/OUT/01590043.BSY");
  Rename("D:\\OUT\\01590043.$$$", "D:\\OUT\\01590043.bsy");
  EXPECT_NE(IoResult(), IoError::kNone);
  EXPECT_TRUE(box.Exists("d/OUT/01590043.$$$"));
}

TEST_F(RenameTest, ReadOnlySourceIsRefused) {
  box.MakeReadOnly("d/OUT/01590043.$$$");
  Rename("D:\\OUT\\01590043.$$$", "D:\\OUT\\01590043.bsy");
  EXPECT_EQ(IoResult(), IoError::kAccessDenied);
  EXPECT_EQ(box.Names("d/OUT"), std::vector<std::string>{"01590043.$$$"});
}

TEST_F(RenameTest, MissingSourceOrTargetDirectoryFails) {
  Rename("D:\\OUT\\missing.$$$", "D:\\OUT\\01590043.bsy");
  EXPECT_EQ(IoResult(), IoError::kFileNotFound);
  Rename("D:\\OUT\\01590043.$$$", "D:\\NONE\\01590043.bsy");
  EXPECT_EQ(IoResult(), IoError::kPathNotFound);
  EXPECT_EQ(box.Names("d/OUT"), std::vector<std::string>{"01590043.$$$"});
}

// A watch reports only what arrives, so a variant that another process took
// away stays in the index until a look finds it gone; it must then hold the
// name no more than a variant never made.
TEST_F(RenameTest, AVariantThatAnotherProcessTookAwayNoLongerHoldsTheName) {
  WatchDirectories(WatchScope::kEveryDirectory);
  struct Row {
    const char* name;
    std::function<void()> takeAway;
  };
  const Row rows[] = {
      {"removed", [this] { std::filesystem::remove(box.Host("d/OUT/01590043.BSY")); }},
      {"renamed away",
       [this] {
         std::filesystem::rename(box.Host("d/OUT/01590043.BSY"), box.Host("d/OUT/01590043.OLD"));
       }},
  };
  // The new name as a caller writes it: folded, or in the variant's own spelling.
  for (const char* to : {"D:\\OUT\\01590043.bsy", "D:\\OUT\\01590043.BSY"}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + ", to " + to);
      box.Write("d/OUT/01590043.BSY", "mailer");
      Rename("D:\\OUT\\01590043.$$$", to);
      ASSERT_NE(IoResult(), IoError::kNone);
      row.takeAway();
      Rename("D:\\OUT\\01590043.$$$", to);
      EXPECT_EQ(IoResult(), IoError::kNone);
      EXPECT_TRUE(box.Exists("d/OUT/01590043.bsy"));
      EXPECT_FALSE(box.Exists("d/OUT/01590043.$$$"));
      std::filesystem::rename(box.Host("d/OUT/01590043.bsy"), box.Host("d/OUT/01590043.$$$"));
      std::filesystem::remove(box.Host("d/OUT/01590043.OLD"));
    }
  }
}

TEST_F(RenameTest, MovesIntoAnotherDirectoryOfTheDrive) {
  box.MakeDirs("d/Inbound");
  Rename("D:\\OUT\\01590043.$$$", "D:\\INBOUND\\KEEP.ME");
  EXPECT_EQ(IoResult(), IoError::kNone);
  EXPECT_TRUE(box.Exists("d/Inbound/keep.me"));
  EXPECT_TRUE(box.Names("d/OUT").empty());
}

// The log tells a refused rename by the name it was to get, not by the path
// of the call before it.
TEST_F(RenameTest, ARefusalIsToldWithTheNewName) {
  const struct {
    const char* name;
    const char* to;
    IoError error;
  } rows[] = {
      {"the name is taken", "D:\\OUT\\01590043.bsy", IoError::kAccessDenied},
      {"its directory is missing", "D:\\NONE\\01590043.bsy", IoError::kPathNotFound},
  };
  box.Write("d/OUT/01590043.BSY", "mailer");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WriteThrough("D:\\OTHER.TXT", &TextFile::Rewrite);
    Rename("D:\\OUT\\01590043.$$$", row.to);
    EXPECT_EQ(IoResult(), row.error);
    EXPECT_EQ(LastFailure().dosPath, row.to);
    EXPECT_EQ(DescribeLastFailure().rfind(std::string(row.to) + " ", 0), 0u)
        << DescribeLastFailure();
  }
}

}  // namespace
}  // namespace vask::platform::testing
