// Names and patterns over 255 characters: refused by file operations and searches, never cut.
#include <functional>

#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

// Checks the length limit from both sides: names and patterns of exactly kMaxFsName characters
// work, and one character more gives error 206 from file operations and an empty result from
// searches. The count covers the whole DOS name, with drive and directories, not just the last
// part. The strings below are built from one another, so fits must stay declared before tooLong.
class NameLengthTest : public LayerTest {
 protected:
  // "D:\" and a name: 255 characters in all, and one more.
  const std::string fits = "D:\\" + std::string(252, 'n');
  const std::string tooLong = fits + "x";
  // Also the file that tooLong would reach if it were cut to 255 characters, which is why the
  // refusal test fills it with text and looks for that text after each operation.
  const std::string fitsOnHost = "d/" + std::string(252, 'n');
};

TEST_F(NameLengthTest, TwoHundredFiftyFiveCharactersAreAccepted) {
  ASSERT_EQ(fits.size(), kMaxFsName);
  WriteThrough(fits, &TextFile::Rewrite);
  EXPECT_EQ(IoResult(), 0);
  EXPECT_TRUE(box.Exists(fitsOnHost));
}

TEST_F(NameLengthTest, LongerNamesAreRefusedAndTheCutNameIsLeftAlone) {
  box.Write(fitsOnHost, "untouched");
  box.Write("d/short.txt", "");
  const auto onFile = [&](void (TextFile::*operation)()) {
    // The operation is captured by value because the parameter is gone by the time the returned
    // lambda runs.
    return [&, operation] {
      TextFile file;
      file.Assign(tooLong);
      (file.*operation)();
      EXPECT_FALSE(file.IsOpen());
    };
  };
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"read", onFile(&TextFile::Reset)},
      {"rewrite", onFile(&TextFile::Rewrite)},
      {"append", onFile(&TextFile::Append)},
      {"open keep", onFile(&TextFile::OpenKeep)},
      {"erase", onFile(&TextFile::Erase)},
      {"rename from", [&] { Rename(tooLong, "D:\\other.txt"); }},
      {"rename to", [&] { Rename("D:\\short.txt", tooLong); }},
      {"make a directory", [&] { MakeDir(tooLong); }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    operation();
    EXPECT_EQ(IoResult(), 206);
    EXPECT_EQ(box.Read(fitsOnHost), "untouched");
    // Shows that short.txt was not renamed and that no entry was made under a shortened name.
    EXPECT_EQ(box.Names("d"), (std::vector<std::string>{std::string(252, 'n'), "short.txt"}));
  }
}

TEST_F(NameLengthTest, DirectoryPartsCountAndSearchesTakeTheSameLimit) {
  // A point's flag under a long outbound: more than 79 characters in all.
  const std::string deep = std::string(60, 'p') + "/" + std::string(60, 'q');
  box.MakeDirs("d/" + deep);
  const std::string dosDir = "D:\\" + std::string(60, 'P') + "\\" + std::string(60, 'Q');
  // This name has 3 + 60 + 1 + 60 + 1 + 12 = 137 characters, well within the limit.
  WriteThrough(dosDir + "\\00000005.$$$", &TextFile::OpenKeep);
  Rename(dosDir + "\\00000005.$$$", dosDir + "\\00000005.bsy");
  MakeDir(dosDir + "\\139c000a.pnt");
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(FindAll(dosDir + "\\*.*", 16),
            (std::vector<std::string>{"00000005.bsy", "139c000a.pnt"}));
  SetCurrentDir(dosDir);
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(CurrentDir('D'), "D:\\" + std::string(60, 'p') + "\\" + std::string(60, 'q'));

  const std::string longDir = std::string(200, 'r');
  box.MakeDirs("d/" + longDir);
  box.Write("d/" + longDir + "/" + std::string(60, 's'), "");
  const std::string prefix = "D:\\" + longDir + "\\";
  // The prefix takes 3 + 200 + 1 = 204 characters, so 50 question marks and the star bring the
  // pattern to 255. It matches the 60-character name: 50 characters by the question marks, the
  // other 10 by the star.
  const std::string at255 = prefix + std::string(255 - prefix.size() - 1, '?') + "*";
  ASSERT_EQ(at255.size(), kMaxFsName);
  EXPECT_EQ(FindAll(at255, 39), std::vector<std::string>{std::string(60, 's')});
  // A second star would match the same name, so the empty result is due to the length of 256
  // alone.
  EXPECT_EQ(FindAll(at255 + "*", 39), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::platform::testing
