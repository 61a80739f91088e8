// The name index after the layer's own changes: no rescan for them, and no foreign entry hidden.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "host_calls.h"
#include "platform/layer_fixture.h"
#include "platform/log_file.h"

namespace vask::platform::testing {
namespace {

using vask::testing::host_calls::Armed;
using vask::testing::host_calls::Disarm;
using vask::testing::host_calls::Listings;

// d/OUT is indexed once, while its stamp lies an hour back; a dangling link
// 0159004C.BSY is a spelling that the index holds but no lookup can open.
class IndexCostTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    Prepare();
  }
  void TearDown() override {
    Disarm();
    LayerTest::TearDown();
  }
  void Prepare(bool watched = false) {
    std::filesystem::remove_all(box.Host("d/OUT"));
    Start(box.Env());
    if (watched) WatchDirectories(WatchScope::kEveryDirectory);
    Disarm();
    box.MakeDirs("d/OUT");
    box.Write("d/OUT/0159004a.req", "");
    ASSERT_EQ(symlink("nowhere", box.Host("d/OUT/0159004C.BSY").c_str()), 0);
    box.AgeDir("d/OUT");
    ASSERT_TRUE(Found("D:\\OUT\\0159004A.REQ"));  // another spelling: the index is read
    ASSERT_EQ(Listings(), 1);
    Disarm();
  }
};

// Each change, and a lookup afterwards that needs the index, reads no listing.
TEST_F(IndexCostTest, OwnChangesAreTakenIntoTheIndexWithoutARescan) {
  struct Row {
    const char* name;
    std::function<void()> change;
    const char* lookup;
    bool found;
  };
  const Row rows[] = {
      {"create", [] { WriteThrough("D:\\OUT\\0159004B.$$$", &TextFile::Rewrite); },
       "D:\\OUT\\0159004B.$$$", true},
      {"create beside a spelling that can't be opened",
       [] { WriteThrough("D:\\OUT\\0159004C.BSY", &TextFile::OpenKeep); }, "D:\\OUT\\0159004C.Bsy",
       true},
      {"rename", [] { Rename("D:\\OUT\\0159004A.REQ", "D:\\OUT\\0159004A.BAK"); },
       "D:\\OUT\\0159004A.BAK", true},
      {"rename in from another directory",
       [this] {
         box.MakeDirs("d/IN");
         box.Write("d/IN/0159004b.$$$", "");
         ASSERT_TRUE(Found("D:\\IN\\0159004B.$$$"));
         Disarm();  // d/IN's own first listing is no cost of the rename
         Rename("D:\\IN\\0159004B.$$$", "D:\\OUT\\0159004B.BSY");
       },
       "D:\\OUT\\0159004B.BSY", true},
      {"erase",
       [] {
         TextFile file;
         file.Assign("D:\\OUT\\0159004a.req");
         file.Erase();
       },
       "D:\\OUT\\0159004A.REQ", false},
      {"make dir", [] { MakeDir("D:\\OUT\\0159004D.PNT"); }, "D:\\OUT\\0159004D.PNT", true},
      {"a new log",
       [] {
         LogFile log;
         EXPECT_TRUE(log.Open("D:\\OUT\\VASK.LOG"));
       },
       "D:\\OUT\\0159004D.TXT", false},
      {"a new log on descriptor 0",
       [] {
         const StdinClosed noInput;
         LogFile log;
         EXPECT_TRUE(log.Open("D:\\OUT\\VASK.LOG"));
       },
       "D:\\OUT\\0159004D.TXT", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Prepare();
    row.change();
    EXPECT_EQ(IoResult(), IoError::kNone);
    EXPECT_EQ(Found(row.lookup), row.found);
    EXPECT_EQ(Listings(), 0);
  }
}

// A spelling that the layer takes away leaves the index with it: the name
// made anew afterwards is known to be free, with no look for the spelling that was.
TEST_F(IndexCostTest, ASpellingTakenAwayLeavesTheIndex) {
  struct Row {
    const char* name;
    std::function<void()> takeAway;
    std::vector<std::string> names;  // of d/OUT afterwards
  };
  const Row rows[] = {
      {"renamed in the directory",
       [] { Rename("D:\\OUT\\0159004b.req", "D:\\OUT\\0159004b.bak"); },
       {"0159004C.BSY", "0159004a.req", "0159004b.bak", "0159004b.req"}},
      {"renamed to another directory",
       [this] {
         box.MakeDirs("d/IN");
         Rename("D:\\OUT\\0159004b.req", "D:\\IN\\0159004b.req");
       },
       {"0159004C.BSY", "0159004a.req", "0159004b.req"}},
      {"erased",
       [] {
         TextFile file;
         file.Assign("D:\\OUT\\0159004b.req");
         file.Erase();
       },
       {"0159004C.BSY", "0159004a.req", "0159004b.req"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Prepare();
    box.Write("d/OUT/0159004B.REQ", "");
    box.AgeDir("d/OUT");
    ASSERT_TRUE(Found("D:\\OUT\\0159004b.req"));  // the index is read again, with 0159004B.REQ
    row.takeAway();
    ASSERT_EQ(IoResult(), IoError::kNone);
    Disarm();
    int looks = 0;
    Armed().fstatat = [&looks](const char* name) {
      if (std::strncmp(name, "0159004", 7) == 0) ++looks;
      return 0;
    };
    WriteThrough("D:\\OUT\\0159004B.REQ", &TextFile::OpenKeep);
    EXPECT_EQ(IoResult(), IoError::kNone);
    EXPECT_EQ(looks, 0);
    EXPECT_EQ(Listings(), 0);
    EXPECT_EQ(box.Names("d/OUT"), row.names);
  }
}

// With a watch, what another process brings into the directory reaches the
// index from the kernel's reports, not from a listing read again.
TEST_F(IndexCostTest, AnotherProcessesArrivalsReachAWatchedIndexWithoutARescan) {
  struct Row {
    const char* name;
    std::function<void()> arrive;
  };
  const Row rows[] = {
      {"made", [this] { box.Write("d/OUT/0159004F.BSY", ""); }},
      {"renamed in",
       [this] {
         box.Write("d/0159004F.BSY", "");
         std::filesystem::rename(box.Host("d/0159004F.BSY"), box.Host("d/OUT/0159004F.BSY"));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Prepare(true);
    row.arrive();
    EXPECT_TRUE(Found("D:\\OUT\\0159004f.bsy"));
    EXPECT_EQ(Listings(), 0);
  }
}

// A DOS program asks for the names in capitals that Vask stores in small
// letters: where the index is current without a look at the host, it tells
// that the spelling asked for is not there, and only the stored one is looked at.
TEST_F(IndexCostTest, ASpellingTheCurrentIndexLacksIsNotLookedFor) {
  const struct {
    const char* name;
    bool watched;
    bool moment;  // the lookup in the moment of the search that checked the index
    int looks;    // of 0159004A.REQ, which d/OUT does not hold
  } rows[] = {
      {"kept by a watch", true, false, 0},
      {"checked in this moment", false, true, 0},
      // Shows that a look would be counted.
      {"left to its stamp, in a call of its own", false, false, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Prepare(row.watched);
    std::optional<OneMoment> moment;
    if (row.moment) {
      moment.emplace();
      ASSERT_TRUE(Found("D:\\OUT\\0159004A.REQ"));
    }
    int looks = 0;
    Armed().fstatat = [&looks](const char* name) {
      if (std::strcmp(name, "0159004A.REQ") == 0) ++looks;
      return 0;
    };
    EXPECT_EQ(ReadLines("D:\\OUT\\0159004A.REQ"), std::vector<std::string>{});
    Disarm();
    EXPECT_EQ(IoResult(), IoError::kNone);
    EXPECT_EQ(looks, row.looks);
  }
}

// The kernel's reports are trusted exactly while they can be read: a queue
// found empty keeps every watched index, a read that fails gives them all up,
// as news may have been lost with it.
TEST_F(IndexCostTest, AWatchedIndexStandsOrFallsWithTheReadOfItsReports) {
  const struct {
    const char* name;
    bool arrival;  // another process makes 0159004F.BSY
    int readError;
    bool found;
    int listings;
  } rows[] = {
      {"nothing queued", false, 0, false, 0},
      {"a read that fails", true, EIO, true, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Prepare(true);
    if (row.arrival) box.Write("d/OUT/0159004F.BSY", "");
    Armed().read = [error = row.readError](int fd) {
      return vask::testing::host_calls::PathOf(fd) == "anon_inode:inotify" ? error : 0;
    };
    EXPECT_EQ(Found("D:\\OUT\\0159004f.bsy"), row.found);
    EXPECT_EQ(Listings(), row.listings);
    Disarm();
  }
}

// Another process makes a variant while the layer opens an existing file: the
// open changes nothing in the directory, so it must not take the new stamp.
TEST_F(IndexCostTest, OpeningAnExistingFileHidesNoEntryMadeMeanwhile) {
  const std::string foreign = box.Host("d/OUT/0159004E.BSY");
  Armed().openat = [foreign, done = false](const char* name, int) mutable {
    if (!done && std::strcmp(name, "0159004a.req") == 0) {
      done = true;
      close(creat(foreign.c_str(), 0644));
    }
    return 0;
  };
  WriteThrough("D:\\OUT\\0159004A.REQ", &TextFile::OpenKeep, {"x\r\n"});
  EXPECT_EQ(IoResult(), IoError::kNone);
  Disarm();
  EXPECT_TRUE(Found("D:\\OUT\\0159004e.bsy"));
}

// A name that this moment found missing, by a search or a lookup, is created
// with one exclusive open; one the moment hasn't looked for may have been made
// by another process since the index was read, so it is opened first.
TEST_F(IndexCostTest, ANameTheMomentFoundMissingIsCreatedWithOneOpen) {
  struct Row {
    const char* name;
    std::function<void()> lookFirst;
    int opens;
  };
  const Row rows[] = {
      {"found missing by a search", [] { ASSERT_FALSE(Found("D:\\OUT\\0159004B.FLO")); }, 1},
      {"found missing by a lookup",
       [] {
         TextFile file;
         file.Assign("D:\\OUT\\0159004B.FLO");
         file.Reset();
         ASSERT_EQ(IoResult(), IoError::kFileNotFound);
       },
       1},
      {"not looked for", [] {}, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Prepare();
    const OneMoment moment;
    row.lookFirst();
    int opens = 0;
    Armed().openat = [&opens](const char* name, int) {
      if (std::strcmp(name, "0159004b.flo") == 0) ++opens;
      return 0;
    };
    WriteThrough("D:\\OUT\\0159004B.FLO", &TextFile::AppendOrCreate, {"C\r\n"});
    Disarm();
    EXPECT_EQ(IoResult(), IoError::kNone);
    EXPECT_EQ(opens, row.opens);
    EXPECT_EQ(box.Read("d/OUT/0159004b.flo"), "C\r\n");
  }
}

// A name that the index holds in no other spelling is opened as it is: a file
// found there, the layer's own or another process's made meanwhile, costs no
// look and no second open. So does one that the index holds in one other
// spelling alone: that one is opened as stored.
TEST_F(IndexCostTest, AFileOpenedAsFoundCostsNoLookup) {
  const struct {
    const char* name;
    void (TextFile::*open)();
    const char* dosName;
    bool foreign;  // another process makes the file just before the layer's exclusive create
    int opens;     // of the file, by the layer
    const char* host;
    const char* contents;
    const char* stored = nullptr;  // an empty file in capitals, indexed before the open
  } rows[] = {
      {"append or create, the file there", &TextFile::AppendOrCreate, "D:\\OUT\\0159004A.REQ",
       false, 1, "d/OUT/0159004a.req", "x\r\n"},
      {"keep, the file made meanwhile", &TextFile::OpenKeep, "D:\\OUT\\0159004E.REQ", true, 2,
       "d/OUT/0159004e.req", "old\r\nx\r\n"},
      {"append or create, the file made meanwhile", &TextFile::AppendOrCreate,
       "D:\\OUT\\0159004E.REQ", true, 3, "d/OUT/0159004e.req", "old\r\nx\r\n"},
      {"append or create, the file there in capitals", &TextFile::AppendOrCreate,
       "D:\\OUT\\0159004d.flo", false, 1, "d/OUT/0159004D.FLO", "x\r\n", "d/OUT/0159004D.FLO"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Prepare();
    if (row.stored != nullptr) {
      box.Write(row.stored, "");
      box.AgeDir("d/OUT");
      ASSERT_TRUE(Found("D:\\OUT\\0159004A.REQ"));  // the index is read again
      Disarm();
    }
    int opens = 0;
    Armed().openat = [&, made = !row.foreign](const char* name, int flags) mutable {
      if (std::strncmp(name, "0159004", 7) != 0) return 0;
      ++opens;
      if (!made && (flags & O_EXCL)) {
        made = true;
        box.Write("d/OUT/0159004e.req", "old\r\n");
      }
      return 0;
    };
    int looks = 0;
    Armed().fstatat = [&looks](const char* name) {
      if (std::strncmp(name, "0159004", 7) == 0) ++looks;
      return 0;
    };
    WriteThrough(row.dosName, row.open, {"x\r\n"});
    EXPECT_EQ(IoResult(), IoError::kNone);
    EXPECT_EQ(opens, row.opens);
    EXPECT_EQ(looks, 0);
    EXPECT_EQ(Listings(), 0);
    Disarm();
    EXPECT_EQ(box.Read(row.host), row.contents);
  }
}

// Within one moment the file the layer has just made is known without a look:
// a walk makes a node's flag and then works on it.
TEST_F(IndexCostTest, AFileTheMomentMadeCostsNoLookAfterwards) {
  const struct {
    const char* name;
    std::function<void()> use;
    const char* host;
  } rows[] = {
      {"read", [] { WriteThrough("D:\\OUT\\0159004B.FLO", &TextFile::Reset); },
       "d/OUT/0159004b.flo"},
      {"renamed", [] { Rename("D:\\OUT\\0159004B.FLO", "D:\\OUT\\0159004B.BSY"); },
       "d/OUT/0159004b.bsy"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Prepare();
    const OneMoment moment;
    WriteThrough("D:\\OUT\\0159004B.FLO", &TextFile::AppendOrCreate, {"C\r\n"});
    int looks = 0;
    Armed().fstatat = [&looks](const char* name) {
      if (std::strcmp(name, "0159004b.flo") == 0) ++looks;
      return 0;
    };
    row.use();
    Disarm();
    EXPECT_EQ(IoResult(), IoError::kNone);
    EXPECT_EQ(looks, 0);
    EXPECT_EQ(box.Read(row.host), "C\r\n");
  }
}

// A directory that another process takes away between its stamp and its
// listing holds nothing, as one already gone would: a search finds no entry in
// it, not a missing file.
TEST_F(IndexCostTest, ADirectoryGoneBeforeItsListingHoldsNothing) {
  box.Write("d/OUT/0159004b.flo", "");  // a new stamp: the next search lists d/OUT
  int listings = 0;
  Armed().openat = [&listings](const char* name, int flags) {
    return std::strcmp(name, ".") == 0 && (flags & O_DIRECTORY) && ++listings == 1 ? ENOENT : 0;
  };
  SearchHandle handle = 0;
  FoundEntry entry;
  EXPECT_EQ(FindFirst("D:\\OUT\\*.flo", 39, handle, entry), IoError::kNoMoreFiles);
  Disarm();
  EXPECT_EQ(listings, 1);
}

}  // namespace
}  // namespace vask::platform::testing
