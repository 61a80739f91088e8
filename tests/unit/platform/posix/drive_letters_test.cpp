// Every drive letter from A to Z, in either case: the map, paths, and files on the drive.
#include <filesystem>

#include "platform/dos/dos_path.h"
#include "platform/dos/drive_map.h"
#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

using DriveLettersTest = LayerTest;

std::string Letters() {
  std::string letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters += c;
  return letters;
}

char Lower(char c) { return static_cast<char>(c - 'A' + 'a'); }

// Every letter, its lower-case spelling in the map and the path, each alone
// and all 26 at once: a letter must neither be refused nor land on a neighbour.
TEST(DriveLetters, EveryLetterIsADriveInEitherCase) {
  std::string all;
  for (const char upper : Letters()) all += std::string(1, upper) + "=/srv/" + upper + ";";
  const DriveMap full = ParseDriveMap(all);
  for (const char upper : Letters()) {
    for (const char written : {upper, Lower(upper)}) {
      SCOPED_TRACE(std::string("drive ") + written);
      EXPECT_TRUE(IsDriveLetter(written));
      EXPECT_EQ(DriveIndex(written), static_cast<size_t>(upper - 'A'));
      const std::string root = std::string("/srv/") + upper;
      EXPECT_EQ(full.Root(written), root);
      const DriveMap alone = ParseDriveMap(std::string(1, written) + ":=/srv/x");
      EXPECT_EQ(alone.Root(upper), "/srv/x");
      EXPECT_EQ(alone.Root(Lower(upper)), "/srv/x");
      const std::optional<DrivePlace> place = DriveHolding(full, root + "/out");
      ASSERT_TRUE(place.has_value());
      EXPECT_EQ(place->drive, upper);
      EXPECT_EQ(place->rest, std::vector<std::string>{"out"});
      const std::optional<DosPath> path =
          ParseDosPath(std::string(1, written) + ":\\OUT\\x.flo", 'C', DriveDirs{});
      ASSERT_TRUE(path.has_value());
      EXPECT_EQ(path->drive, upper);
      EXPECT_EQ(path->dir, DirComponents{"OUT"});
      EXPECT_EQ(DirText(written, {"OUT"}), std::string(1, upper) + ":\\OUT");
    }
  }
}

TEST(DriveLetters, NeighboursOfTheLettersAreNoDrives) {
  for (const char c : {'@', '[', '`', '{', '0', '\x80'}) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_FALSE(IsDriveLetter(c));
    EXPECT_FALSE(ParseDosPath(std::string(1, c) + ":\\x", 'C', DriveDirs{}).has_value());
    EXPECT_FALSE(ParseDriveMap(std::string(1, c) + "=/srv").Root(c).has_value());
  }
}

// The layer on 26 mapped drives: each one is made current, holds its own
// directory and file, and names the running program when it holds it.
TEST_F(DriveLettersTest, TheLayerWorksOnEveryDrive) {
  std::string map;
  for (const char upper : Letters()) {
    box.MakeDirs(std::string("all/") + upper);
    map += std::string(1, Lower(upper)) + "=" + box.Host(std::string("all/") + upper) + ";";
  }
  for (const char upper : Letters()) {
    SCOPED_TRACE(std::string("drive ") + upper);
    const std::string dir = std::string("all/") + upper;
    Start({map, box.Host(dir + "/Work"), box.Host(dir + "/bin/vask2")});
    box.MakeDirs(dir + "/Work");
    EXPECT_EQ(ProgramPath(), std::string(1, upper) + ":\\bin\\vask2");
    for (const char written : {upper, Lower(upper)}) {
      const std::string drive = std::string(1, written) + ":";
      SetCurrentDrive(written);
      EXPECT_EQ(IoResult(), IoError::kNone);
      EXPECT_EQ(CurrentDrive(), upper);
      SetCurrentDir(drive + "\\WORK");
      EXPECT_EQ(IoResult(), IoError::kNone);
      EXPECT_EQ(CurrentDir(written), std::string(1, upper) + ":\\Work");
      const std::string out = written == upper ? "OUT1" : "OUT2";
      MakeDir(drive + "\\" + out);
      WriteThrough(drive + "\\" + out + "\\X.FLO", &TextFile::Rewrite, {"x"});
      EXPECT_EQ(IoResult(), IoError::kNone);
      EXPECT_EQ(FindAll(drive + "\\" + out + "\\*.flo", 39), std::vector<std::string>{"x.flo"});
      EXPECT_EQ(box.Read(dir + "/" + LowerAscii(out) + "/x.flo"), "x");
    }
  }
}

}  // namespace
}  // namespace vask::platform::testing
