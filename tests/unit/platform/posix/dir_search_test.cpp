// Directory searches: order, masks, the directory itself, snapshots, handles and nesting.
#include <chrono>
#include <filesystem>
#include <span>

#include "platform/layer_fixture.h"
#include "platform/posix/entry_info.h"

namespace vask::platform::testing {
namespace {

using DirSearchTest = LayerTest;

TEST_F(DirSearchTest, DeliversNamesSortedIgnoringCaseWithBytesBreakingTies) {
  struct Row {
    const char* name;
    std::vector<std::string> stored;  // as written
    std::vector<std::string> want;
  } rows[] = {
      {"every name folded already",
       {"b.req", "a.bac", "0100000a.bac", "a-1.bac"},
       {"0100000a.bac", "a-1.bac", "a.bac", "b.req"}},
      {"capitals among them",
       {"b.txt", "a.TXT", "C.txt", "A.txt", "report-2026.txt"},
       {"A.txt", "a.TXT", "b.txt", "C.txt", "report-2026.txt"}},
      {"long names alike in their first eight bytes",
       {"0100000a.Bad", "0100000B.bac", "0100000a.bac", "0100000a.ba", "0100000A.BAC"},
       {"0100000a.ba", "0100000A.BAC", "0100000a.bac", "0100000a.Bad", "0100000B.bac"}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    const std::string dir = "d/" + std::to_string(i);
    box.MakeDirs(dir);
    for (const std::string& name : rows[i].stored) box.Write(dir + "/" + name, "");
    EXPECT_EQ(FindAll("D:\\" + std::to_string(i) + "\\*.*", 39), rows[i].want);
  }
}

TEST_F(DirSearchTest, MaskDecidesOverHiddenAndDirectoryEntries) {
  box.MakeDirs("d/OUT/sub");
  box.MakeDirs("d/OUT/.hdir");
  box.Write("d/OUT/plain.txt", "");
  box.Write("d/OUT/ro.txt", "");
  box.MakeReadOnly("d/OUT/ro.txt");
  box.Write("d/OUT/.hidden", "");
  struct Case {
    const char* name;
    uint16_t mask;
    std::vector<std::string> found;
  };
  // Plain and read-only files come with every mask, even 0; the mask only adds hidden entries and
  // directories. A hidden directory needs both: .hdir is missing under 39 and under 16, and
  // appears under 55, which is 39 + 16.
  const Case cases[] = {
      {"files", 39, {".hidden", "plain.txt", "ro.txt"}},
      {"directories", 16, {"plain.txt", "ro.txt", "sub"}},
      {"nothing", 0, {"plain.txt", "ro.txt"}},
      {"everything", 55, {".hdir", ".hidden", "plain.txt", "ro.txt", "sub"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindAll("D:\\OUT\\*.*", c.mask), c.found);
  }
}

TEST_F(DirSearchTest, AttributesSizeAndTimeOfDeliveredEntries) {
  box.MakeDirs("d/sub");
  box.Write("d/five.txt", "12345");
  box.Write("d/ro.txt", "");
  box.MakeReadOnly("d/ro.txt");
  std::filesystem::create_directory_symlink(box.Host("d/sub"), box.Host("d/link"));
  const auto when = std::chrono::system_clock::from_time_t(1773495931);  // March 2026
  std::filesystem::last_write_time(box.Host("d/five.txt"), std::chrono::file_clock::from_sys(when));
  struct Case {
    const char* name;
    const char* pattern;
    uint8_t attribute;
    uint32_t size;
  };
  const Case cases[] = {
      {"plain file", "D:\\FIVE.TXT", kArchive, 5},
      {"read-only file", "D:\\ro.txt", kArchive | kReadOnly, 0},
      {"directory", "D:\\SUB", kDirectory, 0},
      {"link to a directory", "D:\\link", kDirectory, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchHandle handle;
    FoundEntry entry;
    ASSERT_EQ(FindFirst(c.pattern, 55, handle, entry), IoError::kNone);
    FindClose(handle);
    EXPECT_EQ(entry.attribute, c.attribute);
    EXPECT_EQ(entry.size, c.size);
  }
  SearchHandle handle;
  FoundEntry entry;
  ASSERT_EQ(FindFirst("D:\\five.txt", 39, handle, entry), IoError::kNone);
  FindClose(handle);
  EXPECT_EQ(entry.time, DosTimeOf(1773495931));
  // Mid-March 2026 in any time zone: the date half packs year since 1980 and month.
  const uint32_t date = entry.time >> 16;
  EXPECT_EQ(date >> 9, 2026u - 1980u);
  EXPECT_EQ((date >> 5) & 15u, 3u);
}

TEST_F(DirSearchTest, SizeBeyondThirtyTwoBitsIsClipped) {
  box.Write("d/huge.dat", "");
  std::filesystem::resize_file(box.Host("d/huge.dat"), 5ull << 30);  // sparse
  SearchHandle handle;
  FoundEntry entry;
  ASSERT_EQ(FindFirst("D:\\huge.dat", 39, handle, entry), IoError::kNone);
  FindClose(handle);
  EXPECT_EQ(entry.size, 0xFFFFFFFFu);
}

TEST_F(DirSearchTest, PathThatNamesADirectoryDeliversTheDirectoryItself) {
  box.MakeDirs("d/Out/sub");
  box.MakeDirs("d/.hdir");
  struct Case {
    const char* name;
    const char* pattern;
    uint16_t mask;
    IoError rc;
    const char* delivered;
    // Searched just before: a name where the pattern's text before its last
    // component leads, which a path with the same text then reaches at once.
    const char* before = nullptr;
  };
  const Case cases[] = {
      {"trailing backslash", "D:\\OUT\\", 16, IoError::kNone, "Out"},
      {"trailing backslash, files only", "D:\\OUT\\", 39, IoError::kNoMoreFiles, ""},
      {"trailing dot", "D:\\out\\.", 16, IoError::kNone, "Out"},
      {"trailing dot-dot", "D:\\OUT\\SUB\\..", 16, IoError::kNone, "Out"},
      {"trailing dot after a name there", "D:\\out\\.", 16, IoError::kNone, "Out", "D:\\out\\sub"},
      {"trailing dot-dot after a name there", "D:\\OUT\\SUB\\..", 16, IoError::kNone, "Out",
       "D:\\OUT\\SUB\\x.req"},
      {"dot alone after a name in the current directory", ".", 16, IoError::kNone, "", "x.req"},
      {"drive root", "D:\\", 16, IoError::kNone, ""},
      {"drive alone", "D:", 16, IoError::kNone, ""},
      {"drive and dot after a name there", "D:.", 16, IoError::kNone, "", "D:x.req"},
      {"hidden directory", "D:\\.hdir\\", 16, IoError::kNoMoreFiles, ""},
      {"missing directory", "D:\\MISSING\\", 16, IoError::kPathNotFound, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before != nullptr) Found(c.before);
    SearchHandle handle;
    FoundEntry entry;
    ASSERT_EQ(FindFirst(c.pattern, c.mask, handle, entry), c.rc);
    if (c.rc != IoError::kNone) continue;
    EXPECT_EQ(entry.name, c.delivered);
    EXPECT_EQ(entry.attribute & kDirectory, kDirectory);
    EXPECT_NE(FindNext(handle, entry), IoError::kNone);
  }
  EXPECT_EQ(OpenSearchCount(), 0u);
}

TEST_F(DirSearchTest, PlainNameFindsEveryCaseVariantExactOneFirst) {
  box.Write("d/0159004a.req", "");
  box.Write("d/0159004A.REQ", "");
  // The exact spelling comes first although sorting by bytes would put 0159004A.REQ ahead. The
  // second pattern, 0159004A.req, matches neither file exactly, so there the byte order decides
  // alone.
  EXPECT_EQ(FindAll("D:\\0159004a.req", 39),
            (std::vector<std::string>{"0159004a.req", "0159004A.REQ"}));
  EXPECT_EQ(FindAll("D:\\0159004A.req", 39),
            (std::vector<std::string>{"0159004A.REQ", "0159004a.req"}));
}

TEST_F(DirSearchTest, FailureCodes) {
  box.Write("d/a.txt", "");
  struct Case {
    const char* name;
    const char* pattern;
    IoError rc;
  };
  const Case cases[] = {
      {"nothing matches", "D:\\*.req", IoError::kNoMoreFiles},
      {"plain name missing", "D:\\B.TXT", IoError::kNoMoreFiles},
      {"directory missing", "D:\\NONE\\*.*", IoError::kPathNotFound},
      {"file used as a directory", "D:\\A.TXT\\*.*", IoError::kPathNotFound},
      {"drive not mapped", "Q:\\*.*", IoError::kInvalidDrive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchHandle handle = 7;
    FoundEntry entry;
    EXPECT_EQ(FindFirst(c.pattern, 39, handle, entry), c.rc);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(OpenSearchCount(), 0u);
  }
}

TEST_F(DirSearchTest, SearchHoldsAHandleUntilItEndsOrIsClosed) {
  box.Write("d/a.txt", "");
  box.Write("d/b.txt", "");
  SearchHandle first;
  SearchHandle second;
  FoundEntry entry;
  ASSERT_EQ(FindFirst("D:\\*.txt", 39, first, entry), IoError::kNone);
  ASSERT_EQ(FindFirst("D:\\a.txt", 39, second, entry), IoError::kNone);
  EXPECT_NE(first, second);
  EXPECT_EQ(OpenSearchCount(), 2u);
  FindClose(first);
  EXPECT_EQ(OpenSearchCount(), 1u);
  EXPECT_NE(FindNext(second, entry), IoError::kNone);
  EXPECT_EQ(OpenSearchCount(), 0u);
  EXPECT_NE(FindNext(second, entry), IoError::kNone);
}

// The names are those of FindFirst. An entry that vanished since is left out
// where entries are looked at when delivered, and delivered as listed where
// only names were asked for.
TEST_F(DirSearchTest, SnapshotAtFindFirst) {
  struct Row {
    const char* name;
    SearchDetail detail;
    std::vector<std::string> after;  // what follows a.txt
  };
  const Row rows[] = {
      {"whole entries skip what vanished", SearchDetail::kWhole, {"c.txt"}},
      {"names as listed", SearchDetail::kNames, {"b.txt", "c.txt"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) box.Write(std::string("d/") + name, "");
    SearchHandle handle;
    FoundEntry entry;
    ASSERT_EQ(FindFirst("D:\\*.txt", 39, handle, entry, row.detail), IoError::kNone);
    EXPECT_EQ(entry.name, "a.txt");
    std::filesystem::remove(box.Host("d/b.txt"));
    box.Write("d/bb.txt", "");
    std::vector<std::string> after;
    while (FindNext(handle, entry) == IoError::kNone) after.push_back(entry.name);
    EXPECT_EQ(after, row.after);
    std::filesystem::remove(box.Host("d/bb.txt"));
  }
}

// Only names: plain files and directories as the listing types them, with no
// time, size or read-only bit; a link is still looked at, so the mask and the
// link rule see what it leads to.
TEST_F(DirSearchTest, NamesOnlySearchTakesTypesFromTheListing) {
  box.MakeDirs("d/OUT/sub.req");
  box.Write("d/OUT/five.req", "12345");
  box.Write("d/OUT/ro.req", "");
  box.MakeReadOnly("d/OUT/ro.req");
  box.Write("d/OUT/.hidden.req", "");
  std::filesystem::create_symlink(box.Host("d/OUT/five.req"), box.Host("d/OUT/link.req"));
  std::filesystem::create_directory_symlink(box.Host("d/OUT/sub.req"), box.Host("d/OUT/dir.req"));
  struct Row {
    const char* name;
    uint8_t attribute;
    uint32_t size;
    bool link;
  };
  const Row files[] = {
      {".hidden.req", kHidden | kArchive, 0, false},
      {"five.req", kArchive, 0, false},
      {"link.req", kArchive, 5, true},
      {"ro.req", kArchive, 0, false},
  };
  const Row withDirectories[] = {
      {"dir.req", kDirectory, 0, true},  {"five.req", kArchive, 0, false},
      {"link.req", kArchive, 5, true},   {"ro.req", kArchive, 0, false},
      {"sub.req", kDirectory, 0, false},
  };
  struct Case {
    const char* name;
    uint16_t mask;
    std::span<const Row> rows;
  };
  const Case cases[] = {{"files", 39, files}, {"directories", 16, withDirectories}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchHandle handle;
    FoundEntry entry;
    size_t at = 0;
    for (IoError rc = FindFirst("D:\\OUT\\*.req", c.mask, handle, entry, SearchDetail::kNames);
         rc == IoError::kNone; rc = FindNext(handle, entry), ++at) {
      ASSERT_LT(at, c.rows.size()) << entry.name;
      const Row& row = c.rows[at];
      SCOPED_TRACE(row.name);
      EXPECT_EQ(entry.name, row.name);
      EXPECT_EQ(entry.attribute, row.attribute);
      EXPECT_EQ(entry.size, row.size);
      EXPECT_EQ(entry.link, row.link);
      if (!row.link) {
        EXPECT_EQ(entry.time, 0u);
      }
    }
    EXPECT_EQ(at, c.rows.size());
  }
}

TEST_F(DirSearchTest, NestedSearchesDeliverIndependently) {
  for (const char* path : {"d/OUT/z1/a.req", "d/OUT/z1/b.req", "d/OUT/z2/c.req"}) {
    box.MakeDirs(std::filesystem::path(path).parent_path().string());
    box.Write(path, "");
  }
  box.Write("d/OUT/plain.req", "");
  std::vector<std::string> visited;
  SearchHandle outer;
  FoundEntry dir;
  for (IoError rc = FindFirst("D:\\OUT\\*.*", 16, outer, dir); rc == IoError::kNone;
       rc = FindNext(outer, dir)) {
    if ((dir.attribute & kDirectory) == 0) continue;
    SearchHandle inner;
    FoundEntry file;
    const std::string pattern = "D:\\OUT\\" + dir.name + "\\*.req";
    for (IoError rc2 = FindFirst(pattern, 39, inner, file); rc2 == IoError::kNone;
         rc2 = FindNext(inner, file)) {
      visited.push_back(dir.name + "\\" + file.name);
    }
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"z1\\a.req", "z1\\b.req", "z2\\c.req"}));
  EXPECT_EQ(OpenSearchCount(), 0u);
}

TEST_F(DirSearchTest, RelativePatternSearchesTheCurrentDirectory) {
  box.MakeDirs("d/work");
  box.Write("d/work/x.flo", "");
  SetCurrentDir("D:\\WORK");
  ASSERT_EQ(IoResult(), IoError::kNone);
  EXPECT_EQ(FindAll("*.FLO", 39), std::vector<std::string>{"x.flo"});
}

// Handles go round without ever handing out 0, which stands for no search.
TEST_F(DirSearchTest, HandlesWrapAroundWithoutHandingOutZero) {
  box.Write("d/x.flo", "");
  FoundEntry entry;
  for (uint32_t i = 0; i < 0x10002; ++i) {
    SearchHandle handle = 0;
    ASSERT_EQ(FindFirst("D:\\X.FLO", 39, handle, entry), IoError::kNone);
    ASSERT_NE(handle, 0) << "search " << i;
    FindClose(handle);
  }
  EXPECT_EQ(OpenSearchCount(), 0u);
}

// Every handle but 0 serves: with all of them taken a search is refused, and
// the one given back last is found again, however far round the table it lies.
TEST_F(DirSearchTest, EveryHandleButZeroServes) {
  box.Write("d/x.flo", "");
  FoundEntry entry;
  SearchHandle handle = 0;
  SearchHandle last = 0;
  for (uint32_t i = 0; i < 0xFFFF; ++i) {
    ASSERT_EQ(FindFirst("D:\\X.FLO", 39, last, entry), IoError::kNone) << "search " << i;
  }
  FindClose(last);
  ASSERT_EQ(FindFirst("D:\\X.FLO", 39, handle, entry), IoError::kNone);
  EXPECT_EQ(handle, last);
  EXPECT_EQ(FindFirst("D:\\X.FLO", 39, handle, entry), IoError::kTooManyOpenFiles);
  CloseAllSearches();
}

// A run started with standard input closed keeps its first directory on
// descriptor 0, which is a handle like any other.
TEST_F(DirSearchTest, ADirectoryOnDescriptorZeroIsSearchedLikeAnyOther) {
  box.Write("d/x.flo", "");
  box.MakeDirs("d/OUT");
  box.Write("d/OUT/y.flo", "");
  const StdinClosed noInput;
  Start(box.Env());
  EXPECT_EQ(FindAll("D:\\*.FLO", 39), std::vector<std::string>{"x.flo"});
  EXPECT_EQ(FindAll("D:\\OUT\\*.FLO", 39), std::vector<std::string>{"y.flo"});
  Start(box.Env());  // gives descriptor 0 back before standard input returns there
}

}  // namespace
}  // namespace vask::platform::testing
