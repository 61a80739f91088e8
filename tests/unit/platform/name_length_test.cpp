// Names over 79 characters: refused by file operations, never cut; searches take them whole.
#include <functional>

#include "platform/layer_fixture.h"

namespace vask::host::testing {
namespace {

class NameLengthTest : public LayerTest {
 protected:
  // "D:\" and a name: 79 characters in all, and one more.
  const std::string fits = "D:\\" + std::string(76, 'n');
  // 80 characters that begin with all of `fits`, so cutting the name to 79 would hit the file
  // `fitsOnHost`. It is built from `fits`, which must stay declared before it.
  const std::string tooLong = fits + "x";
  const std::string fitsOnHost = "d/" + std::string(76, 'n');
};

TEST_F(NameLengthTest, SeventyNineCharactersAreAccepted) {
  ASSERT_EQ(fits.size(), kMaxFsName);
  WriteThrough(fits, &TextFile::Rewrite);
  EXPECT_EQ(IoResult(), 0);
  EXPECT_TRUE(box.Exists(fitsOnHost));
}

TEST_F(NameLengthTest, LongerNamesAreRefusedAndTheCutNameIsLeftAlone) {
  box.Write(fitsOnHost, "untouched");
  box.Write("d/short.txt", "");
  const auto onFile = [&](void (TextFile::*operation)()) {
    // `operation` is captured by value because the parameter is gone once `onFile` returns, while
    // the inner lambda runs later, in the loop.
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
    // An operation that cut the name would have emptied, erased or moved this file. The listing
    // below also shows that no new name appeared and that short.txt, the source of the refused
    // "rename to", is still there.
    EXPECT_EQ(box.Read(fitsOnHost), "untouched");
    EXPECT_EQ(box.Names("d"), (std::vector<std::string>{std::string(76, 'n'), "short.txt"}));
  }
}

TEST_F(NameLengthTest, SearchesAndCurrentDirectoriesUseTheFullLength) {
  // Each component has 60 characters, but "D:\" with both and a separator makes 3 + 60 + 1 + 60 =
  // 124, well over the 79 that file operations take.
  const std::string deep = std::string(60, 'p') + "/" + std::string(60, 'q');
  box.MakeDirs("d/" + deep);
  box.Write("d/" + deep + "/file.txt", "");
  const std::string dosDir = "D:\\" + std::string(60, 'P') + "\\" + std::string(60, 'Q');
  EXPECT_EQ(FindAll(dosDir + "\\FILE.TXT", 39), std::vector<std::string>{"file.txt"});
  SetCurrentDir(dosDir);
  EXPECT_EQ(IoResult(), 0);
  // The directory was given in upper case and comes back in the host's lower case, at its full 124
  // characters.
  EXPECT_EQ(CurrentDir('D'), "D:\\" + std::string(60, 'p') + "\\" + std::string(60, 'q'));
}

}  // namespace
}  // namespace vask::host::testing
