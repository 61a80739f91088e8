// Upper-casing with the CP866 folding, path splitting and the trailing backslash.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos/case_fold.h"
#include "support/path.h"
#include "support/text.h"

namespace vask {
namespace {

// Checks UpcaseText, first on chosen texts, then on all 256 codes, then against the platform's own
// folding, and goes on to path splitting and the removal of a closing backslash. Bytes builds the
// code page 866 inputs from numeric codes; it takes unsigned char so that codes from 0x80 up fit
// without narrowing, and copies by range so that a NUL stays in the string. The path tests pass
// SplitRow tables through ExpectSplit, once for each limit mode.
std::string Bytes(std::initializer_list<unsigned char> codes) {
  return std::string(codes.begin(), codes.end());
}

// The Cyrillic small letters lie in two blocks with different distances to their capitals:
// 0xA0..0xAF go down by 0x20, so 0xA5 becomes 0x85, while 0xE0..0xEF go down by 0x50, so 0xE7
// becomes 0x97. The line drawing codes between the blocks must not move.
TEST(UpcaseText, MapsEachCodeByTheTable) {
  struct Row {
    const char* name;
    std::string in;
    std::string want;
  };
  const Row rows[] = {
      {"latin letters", "abc xyz", "ABC XYZ"},
      {"latin capitals stay", "ABCXYZ", "ABCXYZ"},
      {"around the latin range", "`{@[", "`{@["},
      {"digits and path punctuation", "0123456789:\\.;=$-+!", "0123456789:\\.;=$-+!"},
      {"cyrillic a..p", Bytes({0xA0, 0xA5, 0xAF}), Bytes({0x80, 0x85, 0x8F})},
      {"cyrillic r..ya", Bytes({0xE0, 0xE7, 0xEF}), Bytes({0x90, 0x97, 0x9F})},
      {"cyrillic capitals stay", Bytes({0x80, 0x8F, 0x90, 0x9F}), Bytes({0x80, 0x8F, 0x90, 0x9F})},
      {"line drawing stays", Bytes({0xB0, 0xC5, 0xDF}), Bytes({0xB0, 0xC5, 0xDF})},
      {"0xF0..0xFF stay, yo included", Bytes({0xF0, 0xF1, 0xFE, 0xFF}),
       Bytes({0xF0, 0xF1, 0xFE, 0xFF})},
      {"control bytes and NUL stay", Bytes({0x00, 0x0D, 0x0A, 0x1A, 0x7F}),
       Bytes({0x00, 0x0D, 0x0A, 0x1A, 0x7F})},
      {"empty", "", ""},
      {"mixed", "c:\\fido\\" + Bytes({0xAF, 0xE0}) + "x.flo",
       "C:\\FIDO\\" + Bytes({0x8F, 0x90}) + "X.FLO"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(UpcaseText(row.in), row.want);
  }
}

// Folding an already folded text must change nothing, so it does not matter whether a name has
// been upper-cased before.
TEST(UpcaseText, EveryCodeOnceAndTwiceGiveTheSame) {
  // The counter is an int because an unsigned char could never reach 256 and the loop would not
  // end.
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const std::string one(1, static_cast<char>(code));
    const std::string once = UpcaseText(one);
    // One code must give one code, NUL included; a change in length stops the test here.
    ASSERT_EQ(once.size(), 1u);
    EXPECT_EQ(UpcaseText(once), once);
    // The three ranges that may change: Latin a..z and the two Cyrillic small-letter blocks. Their
    // exact capitals are left to the table test above; here only codes outside the ranges are
    // compared with their input.
    const bool folds = (code >= 0x61 && code <= 0x7A) || (code >= 0xA0 && code <= 0xAF) ||
                       (code >= 0xE0 && code <= 0xEF);
    if (!folds) {
      EXPECT_EQ(once, one);
    }
  }
}

// Names are looked up by the platform's folding: two names are the same entry
// exactly when UpcaseText makes them equal, so a value read from the
// configuration finds its directory.
TEST(UpcaseText, TheLookupFoldingMakesTheSamePairsEqual) {
  for (int a = 0; a < 256; ++a) {
    const std::string one(1, static_cast<char>(a));
    for (int b = 0; b < 256; ++b) {
      const std::string other(1, static_cast<char>(b));
      // Compares whether each function makes the pair equal, not the folded texts themselves, so
      // the two may fold to different forms as long as they group the codes alike. ASSERT stops at
      // the first differing pair instead of reporting up to 65,536 of them.
      ASSERT_EQ(UpcaseText(one) == UpcaseText(other),
                platform::FoldCase(one) == platform::FoldCase(other))
          << "codes " << a << " and " << b;
    }
  }
}

struct SplitRow {
  const char* name;
  std::string path;
  std::string dir, base, ext;
};

// The trace adds the row's name to a failure, since the three checks are shared by all tables and
// both modes.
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
  // Longer than the directory limit of 67 by three: the cut takes the last two d's and the closing
  // backslash, so the expected directory has no separator at its end.
  const std::string dir70 = "C:\\" + std::string(66, 'd') + "\\";        // 70 characters
  // Only one character over the path limit. The cut leaves .abcde, which the extension limit then
  // shortens to .abc.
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

// The same inputs as in the Dos table, here with every character kept. The extension still starts
// at the first dot after the directory, so archive.tar.gz gives .tar.gz.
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
  };
  for (const SplitRow& row : rows) ExpectSplit(row, PathLimits::Whole);
}

TEST(SplitPath, JoiningGivesThePathBack) {
  // None of these paths reaches a Dos limit, so the join is exact in either mode.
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
  // Taken by non-const reference: the call changes row.in itself, which is then compared.
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    StripTrailingBackslash(row.in);
    EXPECT_EQ(row.in, row.want);
  }
}

}  // namespace
}  // namespace vask
