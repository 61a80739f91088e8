// DOS path parsing against per-drive current directories, as text.
#include "platform/dos/dos_path.h"

#include <gtest/gtest.h>

namespace vask::platform {
namespace {

// Splits DOS paths into a drive, directory components and a last name, working on text alone
// without looking at a disk. SampleDirs supplies the state that relative paths start from: D
// stands in \work\out and E in \Deep, with the other drives left unset. LastComponentStart and
// WholeDir are then held to the same split that ParseDosPath makes, so a change to its rules for
// separators or dots has to keep them in step.
DriveDirs SampleDirs() {
  DriveDirs dirs;
  dirs[DriveIndex('D')] = {"work", "out"};
  dirs[DriveIndex('E')] = {"Deep"};
  return dirs;
}

TEST(DosPathTest, ParsesDriveDirectoryAndName) {
  struct Case {
    const char* name;
    std::string_view path;
    char drive;
    // Components below the root, in the case they were written; empty means the root itself. The
    // drive letter, by contrast, comes out in upper case.
    DirComponents dir;
    // Empty when the path ends in a separator, a dot or a dot-dot, or consists of a drive alone or
    // nothing: the path then names a directory, and dir holds all of it.
    const char* last;
  };
  const Case cases[] = {
      {"absolute with drive", "C:\\OUT\\file.txt", 'C', {"OUT"}, "file.txt"},
      {"forward slashes", "C:/OUT/file.txt", 'C', {"OUT"}, "file.txt"},
      {"mixed separators", "C:\\OUT/sub\\f", 'C', {"OUT", "sub"}, "f"},
      {"drive in lower case", "c:\\out", 'C', {}, "out"},
      {"relative on the current drive", "file.txt", 'D', {"work", "out"}, "file.txt"},
      {"rooted on the current drive", "\\file.txt", 'D', {}, "file.txt"},
      {"relative on another drive", "E:file", 'E', {"Deep"}, "file"},
      {"drive alone names its directory", "E:", 'E', {"Deep"}, ""},
      {"drive root", "E:\\", 'E', {}, ""},
      {"separator alone", "\\", 'D', {}, ""},
      {"empty path", "", 'D', {"work", "out"}, ""},
      {"dot-dot up from the current directory", "..\\in\\x", 'D', {"work", "in"}, "x"},
      {"dot-dot stays at the root", "C:\\..\\..\\x", 'C', {}, "x"},
      {"relative dot-dots past the root", "..\\..\\..\\x", 'D', {}, "x"},
      {"dot inside", "C:\\a\\.\\b", 'C', {"a"}, "b"},
      {"trailing separator names the directory", "C:\\OUT\\", 'C', {"OUT"}, ""},
      {"trailing dot names the directory", "C:\\OUT\\.", 'C', {"OUT"}, ""},
      {"trailing dot-dot names the parent", "C:\\OUT\\SUB\\..", 'C', {"OUT"}, ""},
      {"doubled separators", "C:\\\\OUT\\\\x", 'C', {"OUT"}, "x"},
      {"wildcards kept in the name", "D:\\OUT\\*.req", 'D', {"OUT"}, "*.req"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // D is the current drive, used when the path names none. For ..\in\x the start is work, out;
    // the dot-dot drops out, in is appended, and x is left as the name. At the root a dot-dot has
    // nothing to drop and is ignored.
    const std::optional<DosPath> path = ParseDosPath(c.path, 'D', SampleDirs());
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->drive, c.drive);
    EXPECT_EQ(path->dir, c.dir);
    EXPECT_EQ(path->name, c.last);
  }
}

TEST(DosPathTest, RefusesBadDriveAndEmbeddedNul) {
  EXPECT_FALSE(ParseDosPath("1:\\x", 'C', {}).has_value());
  // The length is explicit because a view made from the literal alone would stop at the NUL and
  // hold only a.
  EXPECT_FALSE(ParseDosPath(std::string_view("a\0b", 3), 'C', {}).has_value());
}

// The layer keeps where a path's text before the name led, so the name the
// parse finds must be exactly the text from LastComponentStart on.
TEST(DosPathTest, LastComponentStartsWhereTheParsedNameStarts) {
  struct Case {
    const char* name;
    std::string_view path;
    size_t start;
  };
  const Case cases[] = {
      {"absolute", "C:\\OUT\\file.txt", 7},
      {"forward slash last", "C:\\OUT/file.txt", 7},
      {"drive-relative", "C:file.txt", 2},
      {"bare name", "file.txt", 0},
      {"rooted", "\\file.txt", 1},
      {"names a directory", "C:\\OUT\\", 7},
      {"dot dot", "C:\\OUT\\..", 7},
      {"colon later in the name", "ab:c", 0},
      {"backslash after a forward slash", "C:/OUT\\file.txt", 7},
      // Looked for from the end eight bytes at a time.
      {"the separator words before the end", "C:\\OUT\\0159004A.PNT\\0000000A.REQ", 20},
      {"both separators in one word: the later", "C:\\FIDO\\a/b\\c/d.txt", 14},
      {"the separator first in its word", "01234567\\abcdefg", 9},
      {"bytes above 127 whose low bits are separators", "C:\\\xDC\xAF\xDC\xAF\xDC\xAF\xDC\xAF", 3},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LastComponentStart(row.path), row.start);
    const std::optional<DosPath> parsed = ParseDosPath(row.path, 'D', SampleDirs());
    ASSERT_TRUE(parsed);
    if (!parsed->name.empty()) {
      EXPECT_EQ(parsed->name, row.path.substr(row.start));
    }
  }
}

// The text can't tell whether SUB is a file or a directory, so the parse puts it in name. WholeDir
// moves it behind the other components for use when the whole path is meant as a directory.
TEST(DosPathTest, WholeDirAddsTheName) {
  const std::optional<DosPath> path = ParseDosPath("C:\\OUT\\SUB", 'C', {});
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(WholeDir(*path), (DirComponents{"OUT", "SUB"}));
}

// The root keeps its trailing backslash, while a deeper directory ends without one. Components
// keep their case; only the drive letter is raised.
TEST(DosPathTest, DirTextWritesUpperCaseDriveAndBackslashes) {
  EXPECT_EQ(DirText('c', {}), "C:\\");
  EXPECT_EQ(DirText('d', {"work"}), "D:\\work");
  EXPECT_EQ(DirText('E', {"Mixed", "Case"}), "E:\\Mixed\\Case");
}

TEST(DosPathTest, LowerAsciiFoldsOnlyAsciiLetters) {
  EXPECT_EQ(LowerAscii("139C0002.FLO"), "139c0002.flo");
  // Code page 866 letters are bytes above 127 and stay as they are.
  EXPECT_EQ(LowerAscii("\x80\x8F.TXT"), "\x80\x8F.txt");
}

// Lowered a word at a time: a byte above 127 whose low seven bits are a
// capital stays, in the first word and in the last, the one that overlaps.
TEST(DosPathTest, LowerAsciiLeavesEveryByteAbove127) {
  struct Row {
    const char* name;
    std::string text;
    std::string lowered;
  };
  const Row rows[] = {
      {"shorter than a word", "AB\xC1Z", "ab\xC1z"},
      {"one word", "\xC1\xDA@[AZ`{", "\xC1\xDA@[az`{"},
      {"a word and a byte", "0159004A.", "0159004a."},
      {"high bytes in the overlap", "0159004A.\xC1\xDA.REQ", "0159004a.\xC1\xDA.req"},
      {"every byte from 0x80 up", std::string("\x80\xC1\xDA\xE1\xFA\xFFZZ\xC1Z"),
       std::string("\x80\xC1\xDA\xE1\xFA\xFFzz\xC1z")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LowerAscii(row.text), row.lowered);
  }
}

}  // namespace
}  // namespace vask::platform
