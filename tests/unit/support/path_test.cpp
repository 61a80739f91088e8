// Path splitting, the trailing backslash and the absolute form of a directory.
#include "support/path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/host.h"
#include "platform/io_error.h"
#include "sandbox.h"

namespace vask {
namespace {

// Feeds tables of DOS-style paths to SplitPath and StripTrailingBackslash and compares the results
// with the expected text. A SplitRow carries one path and its parts to ExpectSplit, which takes
// the limit mode from the caller, so one table can run in both modes. Paths that the limits do
// change have a table per mode, with the same inputs and different answers.
struct SplitRow {
  const char* name;
  std::string path;
  std::string dir, base, ext;
};

// The directory is expected with its closing separator or drive colon and the extension with its
// dot, so the three parts together hold every character of an uncut path.
void ExpectSplit(const SplitRow& row, PathLimits limits) {
  SCOPED_TRACE(row.name);
  PathParts parts = SplitPath(row.path, limits);
  EXPECT_EQ(parts.dir, row.dir);
  EXPECT_EQ(parts.name, row.base);
  EXPECT_EQ(parts.ext, row.ext);
}

// Paths that no limit touches: both modes agree.
const SplitRow kUncut[] = {
    {"full flow path", "C:\\FIDO\\OUT\\01590043.flo", "C:\\FIDO\\OUT\\", "01590043", ".flo"},
    {"drive and name", "C:FILE.TXT", "C:", "FILE", ".TXT"},
    {"bare name", "FILE", "", "FILE", ""},
    {"empty", "", "", "", ""},
    {"directory with a dot, trailing separator", "C:\\OUT.002\\", "C:\\OUT.002\\", "", ""},
    {"dot in the directory only", "C:\\OUT.002\\NAME", "C:\\OUT.002\\", "NAME", ""},
    {"point file", "D:\\OUT\\01590043.pnt\\00000003.req", "D:\\OUT\\01590043.pnt\\", "00000003",
     ".req"},
    {"trailing dot", "NAME.", "", "NAME", "."},
    {"slash is no separator", "a/b.txt", "", "a/b", ".txt"},
    {"colon after backslash", "C:\\x:y.z", "C:\\x:", "y", ".z"},
    {"root only", "D:\\", "D:\\", "", ""},
    {"lone backslash", "\\", "\\", "", ""},
};

TEST(SplitPath, UncutPathsInBothModes) {
  for (const SplitRow& row : kUncut) {
    ExpectSplit(row, PathLimits::Dos);
    ExpectSplit(row, PathLimits::Whole);
  }
}

TEST(SplitPath, DosLimitsCutEachPart) {
  // 3 + 66 + 1 characters. With F.X appended the path is 73 long, under the limit of 79, so only
  // the directory limit of 67 takes effect.
  const std::string dir70 = "C:\\" + std::string(66, 'd') + "\\";        // 70 characters
  // 3 + 70 + 7 characters. The limit of 79 drops the final f; the name is then cut to 8 characters
  // and the extension to its dot and three more, giving .abc.
  const std::string long80 = "C:\\" + std::string(70, 'a') + ".abcdef";  // 80 characters
  const SplitRow rows[] = {
      {"two dots: extension from the first", "archive.tar.gz", "", "archive", ".tar"},
      {"long name and extension", "averylongname.text", "", "averylon", ".tex"},
      {"dot file", ".profile", "", "", ".pro"},
      {"directory part over 67 loses its end and the separator", dir70 + "F.X", dir70.substr(0, 67),
       "F", ".X"},
      {"path over 79: only the first 79 count", long80, "C:\\", "aaaaaaaa", ".abc"},
      {"separator beyond 79 is not seen", std::string(79, 'x') + "\\name", "", "xxxxxxxx", ""},
  };
  for (const SplitRow& row : rows) ExpectSplit(row, PathLimits::Dos);
}

TEST(SplitPath, WholeCutsNothing) {
  const std::string dir70 = "C:\\" + std::string(66, 'd') + "\\";
  const std::string long80 = "C:\\" + std::string(70, 'a') + ".abcdef";
  const SplitRow rows[] = {
      {"two dots: the rest from the first dot", "archive.tar.gz", "", "archive", ".tar.gz"},
      {"long name and extension", "averylongname.text", "", "averylongname", ".text"},
      {"dot file", ".profile", "", "", ".profile"},
      {"long directory part", dir70 + "F.X", dir70, "F", ".X"},
      {"path over 79", long80, "C:\\", std::string(70, 'a'), ".abcdef"},
      {"separator beyond 79 is seen", std::string(79, 'x') + "\\name", std::string(79, 'x') + "\\",
       "name", ""},
      // Looked for from the end eight bytes at a time.
      {"the separator words before the end", "C:\\" + std::string(30, 'n') + ".req", "C:\\",
       std::string(30, 'n'), ".req"},
      {"colon and backslash in one word: the later", "xxxxxxxxab\\c:d.e", "xxxxxxxxab\\c:", "d",
       ".e"},
      {"the separator first in its word", "01234567\\abcdefg", "01234567\\", "abcdefg", ""},
      {"the separator last in its word", "0123456789abcde\\", "0123456789abcde\\", "", ""},
      {"bytes above 127 whose low bits are separators", "C:\\\xBA\xDC\xBA\xDC\xBA\xDC\xBA\xDC.req",
       "C:\\", "\xBA\xDC\xBA\xDC\xBA\xDC\xBA\xDC", ".req"},
  };
  for (const SplitRow& row : rows) ExpectSplit(row, PathLimits::Whole);
}

TEST(SplitPath, JoiningGivesThePathBack) {
  // These names fit in 8 characters and their extensions in a dot plus three, so joining loses
  // nothing whichever limits the one-argument call applies.
  for (const char* path : {"C:\\FIDO\\OUT\\01590043.flo", "C:FILE.TXT", "FILE", "NAME.",
                           "D:\\OUT\\01590043.pnt\\00000003.req", "C:\\OUT.002\\"}) {
    SCOPED_TRACE(path);
    PathParts p = SplitPath(path);
    EXPECT_EQ(p.dir + p.name + p.ext, path);
  }
}

TEST(StripTrailingBackslash, RemovesOneClosingBackslash) {
  struct Row {
    const char* name;
    std::string in, want;
  } rows[] = {
      {"directory", "C:\\OUT\\", "C:\\OUT"},
      {"only one of two", "C:\\OUT\\\\", "C:\\OUT\\"},
      {"drive root", "D:\\", "D:"},
      {"lone backslash", "\\", ""},
      {"nothing to remove", "C:\\OUT", "C:\\OUT"},
      {"empty", "", ""},
      {"slash is no backslash", "C:\\OUT/", "C:\\OUT/"},
  };
  // The row is not const because StripTrailingBackslash edits the string in place.
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    StripTrailingBackslash(row.in);
    EXPECT_EQ(row.in, row.want);
  }
}

// A drive named alone stands for the current directory the run keeps for it:
// once another process removed that directory, SEND still names the file meant
// there, never one of the current drive's directory instead.
TEST(AbsoluteDir, ADriveAloneIsItsCurrentDirectory) {
  const struct {
    const char* name;
    bool removed;
  } rows[] = {{"there", false}, {"removed meanwhile", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    testing::Sandbox box;
    box.MakeDir("d/out");
    platform::SetCurrentDir("D:\\OUT");
    platform::SetCurrentDir("C:\\WORK");
    ASSERT_EQ(platform::IoResult(), platform::IoError::kNone);
    if (row.removed) std::filesystem::remove(box.Host("d/out"));
    EXPECT_EQ(AbsoluteDir("D:"), "D:\\out\\");  // as stored
    EXPECT_EQ(platform::IoResult(), platform::IoError::kNone);
    EXPECT_EQ(platform::CurrentDir(platform::CurrentDrive()), "C:\\work");
  }
}

}  // namespace
}  // namespace vask
