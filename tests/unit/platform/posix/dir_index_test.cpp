// The name index sees other processes' changes through the directory's stamp and its own at once.
#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/layer_fixture.h"
#include "platform/write_access.h"

namespace vask::platform::testing {
namespace {

using DirIndexTest = LayerTest;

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
  EXPECT_TRUE(Found("D:\\OUT\\01590043.bsy"));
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
  EXPECT_EQ(FindFirst("D:\\OUT\\0159004C.PNT", 16, handle, entry), IoError::kNone);
  FindClose(handle);
  EXPECT_EQ(IoResult(), IoError::kNone);
  EXPECT_EQ(box.Names("d/OUT"), (std::vector<std::string>{"0159004b.bsy", "0159004c.pnt"}));
}

TEST_F(DirIndexTest, MakeDirRefusesANameThatExistsInAnyCase) {
  box.MakeDirs("d/OUT/01590043.PNT");
  box.Write("d/OUT/file.txt", "");
  MakeDir("D:\\OUT\\01590043.pnt");
  EXPECT_NE(IoResult(), IoError::kNone);
  MakeDir("D:\\OUT\\FILE.TXT");
  EXPECT_NE(IoResult(), IoError::kNone);
  MakeDir("D:\\NONE\\sub");
  EXPECT_EQ(IoResult(), IoError::kPathNotFound);
  EXPECT_EQ(box.Names("d/OUT"), (std::vector<std::string>{"01590043.PNT", "file.txt"}));
}

}  // namespace
}  // namespace vask::platform::testing

namespace vask::platform::testing {
namespace {

// A variant that another process makes between two calls of the layer is
// seen by the second call, even though the first has just checked and
// restamped the index of that directory. Ageing the directory afterwards moves
// its stamp however coarse the file system's clock is.
TEST_F(AgedIndexTest, EveryCallSeesAVariantMadeBeforeItStarted) {
  struct Row {
    const char* name;
    std::function<void()> call;
    bool refused;
    std::vector<std::string> names;  // of d/OUT afterwards
  };
  const std::vector<std::string> untouched{"0159004C.BSY", "0159004a.req", "x.$$$"};
  const Row rows[] = {
      {"search of the lower-case spelling", [] { EXPECT_TRUE(Found("D:\\OUT\\0159004c.bsy")); },
       false, untouched},
      {"rewrite opens the variant instead of creating a name",
       [] { WriteThrough("D:\\OUT\\0159004c.bsy", &TextFile::Rewrite, {"x"}); }, false, untouched},
      {"rename refuses the name", [] { Rename("D:\\OUT\\x.$$$", "D:\\OUT\\0159004c.bsy"); }, true,
       untouched},
      {"make dir refuses the name", [] { MakeDir("D:\\OUT\\0159004c.bsy"); }, true, untouched},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(box.Host("d/OUT/0159004C.BSY"));
    std::filesystem::remove(box.Host("d/OUT/x.$$$"));
    box.AgeDir("d/OUT");
    WriteThrough("D:\\OUT\\X.$$$", &TextFile::Rewrite);  // checks and restamps the index
    ASSERT_EQ(IoResult(), IoError::kNone);
    box.Write("d/OUT/0159004C.BSY", "");
    box.AgeDir("d/OUT");
    row.call();
    EXPECT_EQ(IoResult() != IoError::kNone, row.refused);
    EXPECT_EQ(box.Names("d/OUT"), row.names);
  }
}

// The other spellings of a plain name are worked out when the search is asked
// for them, and an entry that went meanwhile is skipped.
TEST_F(AgedIndexTest, PlainNameSearchDeliversVariantsOnlyWhenAskedForThem) {
  box.Write("d/OUT/0159004A.REQ", "");
  box.Write("d/OUT/0159004a.Req", "");
  SearchHandle handle;
  FoundEntry entry;
  ASSERT_EQ(FindFirst("D:\\OUT\\0159004a.req", 39, handle, entry), IoError::kNone);
  EXPECT_EQ(entry.name, "0159004a.req");
  std::filesystem::remove(box.Host("d/OUT/0159004A.REQ"));
  box.AgeDir("d/OUT");
  ASSERT_EQ(FindNext(handle, entry), IoError::kNone);
  EXPECT_EQ(entry.name, "0159004a.Req");
  EXPECT_EQ(FindNext(handle, entry), IoError::kNoMoreFiles);
  EXPECT_EQ(OpenSearchCount(), 0u);
}

// With the watches a walk has, another process's changes between two calls
// reach the index from the kernel's reports; when so many come that the
// kernel drops some, the index is read again. Each row changes d/OUT, whose
// names are upper case, and looks up lower-case spellings.
TEST_F(AgedIndexTest, WatchedIndexFollowsAnotherProcessesChanges) {
  WatchDirectories(WatchScope::kEveryDirectory);
  box.Write("d/OUT/0159004B.REQ", "");  // a rescan, now with a watch
  box.AgeDir("d/OUT");
  ASSERT_TRUE(Found("D:\\OUT\\0159004b.req"));
  const auto many = [this](const char* suffix, bool make) {
    // More than the kernel queues by default (16,384 events).
    for (int i = 0; i < 17000; ++i) {
      const std::string name = "d/OUT/X" + std::to_string(i) + suffix;
      make ? box.Write(name, "") : (void)std::filesystem::remove(box.Host(name));
    }
  };
  struct Row {
    const char* name;
    std::function<void()> change;
    const char* lookUp;
    bool found;
  };
  const Row rows[] = {
      {"created", [this] { box.Write("d/OUT/01590043.BSY", ""); }, "01590043.bsy", true},
      {"removed", [this] { std::filesystem::remove(box.Host("d/OUT/01590043.BSY")); },
       "01590043.bsy", false},
      {"renamed away",
       [this] {
         std::filesystem::rename(box.Host("d/OUT/0159004B.REQ"), box.Host("d/OUT/0159004B.OLD"));
       },
       "0159004b.req", false},
      {"renamed in", [] {}, "0159004b.old", true},
      {"events lost: one made among many",
       [&] {
         many(".TMP", true);
         box.Write("d/OUT/0159004C.BSY", "");
       },
       "0159004c.bsy", true},
      {"events lost: one removed among many",
       [&] {
         many(".TMP", false);
         std::filesystem::remove(box.Host("d/OUT/0159004C.BSY"));
       },
       "0159004c.bsy", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.change();
    EXPECT_EQ(Found(std::string("D:\\OUT\\") + row.lookUp), row.found);
  }
}

// Where the index holds a name's folding, it tells of the folded spelling
// too: one that another process makes beside the held one is found, and wins.
TEST_F(AgedIndexTest, FoldedSpellingMadeBesideAHeldOneWins) {
  struct Row {
    const char* name;
    bool watched;
  };
  const Row rows[] = {{"index kept by stamps", false}, {"index kept by a watch", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.watched) WatchDirectories(WatchScope::kEveryDirectory);
    box.Write("d/OUT/0159004D.BSY", "");
    box.AgeDir("d/OUT");
    FoundEntry entry;
    ASSERT_EQ(FindOnce("D:\\OUT\\0159004d.bsy", 39, entry), IoError::kNone);
    EXPECT_EQ(entry.name, "0159004D.BSY");
    box.Write("d/OUT/0159004d.bsy", "");
    box.AgeDir("d/OUT");
    ASSERT_EQ(FindOnce("D:\\OUT\\0159004d.bsy", 39, entry), IoError::kNone);
    EXPECT_EQ(entry.name, "0159004d.bsy");
    std::filesystem::remove(box.Host("d/OUT/0159004d.bsy"));
    box.AgeDir("d/OUT");
    ASSERT_EQ(FindOnce("D:\\OUT\\0159004d.bsy", 39, entry), IoError::kNone);
    EXPECT_EQ(entry.name, "0159004D.BSY");
    std::filesystem::remove(box.Host("d/OUT/0159004D.BSY"));
  }
}

// A file opened for writing under its folded spelling, where the watched
// index holds one other spelling of it: that one is written, unless it has
// gone meanwhile (the name is then made as Vask makes names) or may not be
// written.
TEST_F(AgedIndexTest, WritingTheOneHeldSpellingOfAName) {
  WatchDirectories(WatchScope::kEveryDirectory);
  struct Row {
    const char* dir;                                      // below d/OUT, holding 0159004E.BAC
    std::function<void(const std::string& file)> change;  // by another process, once indexed
    IoError result;
    std::vector<std::string> names;  // of the directory afterwards
    const char* written;             // the file that holds "x"
  };
  const Row rows[] = {
      {"THERE", [](const std::string&) {}, IoError::kNone, {"0159004E.BAC"}, "0159004E.BAC"},
      {"GONE",
       [this](const std::string& file) { std::filesystem::remove(box.Host(file)); },
       IoError::kNone,
       {"0159004e.bac"},
       "0159004e.bac"},
      {"READONLY",
       [this](const std::string& file) { box.MakeReadOnly(file); },
       IoError::kAccessDenied,
       {"0159004E.BAC"},
       nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dir);
    const std::string dir = std::string("d/OUT/") + row.dir;
    box.MakeDirs(dir);
    box.Write(dir + "/0159004E.BAC", "");
    const std::string dosName = std::string("D:\\OUT\\") + row.dir + "\\0159004e.bac";
    ASSERT_TRUE(Found(dosName));
    row.change(dir + "/0159004E.BAC");
    TextFile file;
    file.Assign(dosName);
    file.AppendOrCreate();
    EXPECT_EQ(IoResult(), row.result);
    file.Write("x");
    file.Close();
    EXPECT_EQ(box.Names(dir), row.names);
    if (row.written != nullptr) {
      EXPECT_EQ(box.Read(dir + "/" + row.written), "x");
    }
  }
}

// Whether the process holds an instance of directory watches.
bool WatchesOpen() {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) == "anon_inode:inotify") return true;
  }
  return false;
}

// A sandbox on tmpfs, where a directory's size counts its entries; nullptr
// where the host has no /dev/shm.
std::unique_ptr<Sandbox> SandboxInMemory() {
  if (!std::filesystem::is_directory("/dev/shm")) return nullptr;
  return std::make_unique<Sandbox>("/dev/shm");
}

// A walk watches all but the directories that hold a few entries: a point
// directory's few files cost less in stamps than a watch costs at the end.
TEST_F(DirIndexTest, AWalkLeavesSmallDirectoriesToStamps) {
  const std::unique_ptr<Sandbox> memory = SandboxInMemory();
  if (!memory) GTEST_SKIP() << "no /dev/shm";
  memory->MakeDirs("d/OUT/0159004A.PNT");
  memory->Write("d/OUT/0159004A.PNT/0000002a.req", "");
  for (int i = 0; i < 100; ++i) memory->Write("d/OUT/" + std::to_string(i) + ".req", "");
  struct Row {
    const char* name;
    WatchScope scope;
    const char* pattern;
    bool watched;
  };
  const Row rows[] = {
      {"small, every directory watched", WatchScope::kEveryDirectory,
       "D:\\OUT\\0159004A.PNT\\*.REQ", true},
      {"small, big directories watched", WatchScope::kBigDirectories,
       "D:\\OUT\\0159004A.PNT\\*.REQ", false},
      {"big, big directories watched", WatchScope::kBigDirectories, "D:\\OUT\\*.REQ", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Start(memory->Env());
    WatchDirectories(row.scope);
    ASSERT_TRUE(Found(row.pattern));
    EXPECT_EQ(WatchesOpen(), row.watched);
  }
}

// The configuration's report asks where a name lands without a call of its
// own, before any call of the run: with watches, a spelling that another
// process made once the index was read is what the next ask tells.
TEST_F(DirIndexTest, AWatchedIndexAskedBeforeAnyCallTellsWhatArrived) {
  const std::unique_ptr<Sandbox> memory = SandboxInMemory();
  if (!memory) GTEST_SKIP() << "no /dev/shm";
  const struct {
    const char* name;
    std::function<std::string()> where;  // d/OUT/VASK.LOG as the host stores it
  } rows[] = {
      {"stored host path", [] { return StoredHostPath("D:\\OUT\\VASK.LOG"); }},
      {"file write access", [] { return FileWriteAccess("D:\\OUT\\VASK.LOG").hostPath; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(memory->Host("d/OUT"));
    memory->MakeDirs("d/OUT");
    memory->Write("d/OUT/0159004A.REQ", "");
    Start(memory->Env());
    WatchDirectories(WatchScope::kEveryDirectory);
    EXPECT_EQ(row.where(), memory->Host("d/OUT/vask.log"));
    ASSERT_TRUE(WatchesOpen());
    memory->Write("d/OUT/Vask.Log", "");
    EXPECT_EQ(row.where(), memory->Host("d/OUT/Vask.Log"));
  }
}

// The watches the kernel holds for this process: the lines of the instance's fdinfo.
int WatchesInTheKernel() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) != "anon_inode:inotify") continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    for (std::string line; std::getline(info, line);) count += line.starts_with("inotify wd:");
  }
  return count;
}

// The kernel's memory for watches is shared by every user: a walk over more
// directories than it keeps watches for gives the oldest back, and every
// directory is still found.
TEST_F(DirIndexTest, AWalkHoldsFewWatchesInTheKernel) {
  const std::unique_ptr<Sandbox> memory = SandboxInMemory();
  if (!memory) GTEST_SKIP() << "no /dev/shm";
  constexpr int kDirs = 80;
  for (int i = 0; i < kDirs; ++i) {
    memory->MakeDirs("d/DIR" + std::to_string(i));
    memory->Write("d/DIR" + std::to_string(i) + "/a.txt", "");
  }
  Start(memory->Env());
  WatchDirectories(WatchScope::kEveryDirectory);
  int most = 0;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kDirs; ++i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(Found("D:\\DIR" + std::to_string(i) + "\\A.TXT"));
      most = std::max(most, WatchesInTheKernel());
    }
  }
  EXPECT_GT(most, 0);
  EXPECT_LE(most, 32);
}

// Events lost (more changes than the kernel queues) end every watch: the
// instance is closed with them, so the kernel holds none of the old watches,
// which no index would give back, and none of the changes queued after the loss.
TEST_F(DirIndexTest, EventsLostGiveEveryWatchBack) {
  const std::unique_ptr<Sandbox> memory = SandboxInMemory();
  if (!memory) GTEST_SKIP() << "no /dev/shm";
  const char* dirs[] = {"A", "B", "C", "OUT"};
  for (const char* dir : dirs) {
    memory->MakeDirs(std::string("d/") + dir);
    memory->Write(std::string("d/") + dir + "/a.txt", "");
  }
  Start(memory->Env());
  WatchDirectories(WatchScope::kEveryDirectory);
  for (const char* dir : dirs) ASSERT_TRUE(Found(std::string("D:\\") + dir + "\\A.TXT"));
  ASSERT_EQ(WatchesInTheKernel(), 4);
  // More than the kernel queues by default (16,384 events).
  for (int i = 0; i < 17000; ++i) memory->Write("d/OUT/X" + std::to_string(i) + ".TMP", "");
  EXPECT_TRUE(Found("D:\\A\\A.TXT"));
  EXPECT_LE(WatchesInTheKernel(), 1);
  EXPECT_TRUE(Found("D:\\OUT\\X16999.TMP"));
}

// A big directory that another process replaces (moves away or removes, and
// makes anew under its name) while the run works elsewhere: once the layer has
// given the old one's descriptor back, its index is no answer for the new one.
TEST_F(DirIndexTest, AWatchedDirectoryReplacedIsReadAgain) {
  const std::unique_ptr<Sandbox> memory = SandboxInMemory();
  if (!memory) GTEST_SKIP() << "no /dev/shm";
  constexpr int kSmallDirs = 200;  // more than the layer keeps descriptors of
  for (int i = 0; i < kSmallDirs; ++i) {
    memory->MakeDirs("d/S" + std::to_string(i));
    memory->Write("d/S" + std::to_string(i) + "/a.txt", "");
  }
  struct Row {
    const char* name;
    std::function<void(Sandbox&)> away;
  };
  const Row rows[] = {
      {"moved away",
       [](Sandbox& sandbox) {
         std::filesystem::rename(sandbox.Host("d/OUT"), sandbox.Host("d/OLD"));
       }},
      {"removed", [](Sandbox& sandbox) { std::filesystem::remove_all(sandbox.Host("d/OUT")); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(memory->Host("d/OLD"));
    std::filesystem::remove_all(memory->Host("d/OUT"));
    memory->MakeDirs("d/OUT");
    for (int i = 0; i < 100; ++i) memory->Write("d/OUT/" + std::to_string(i) + ".req", "");
    memory->Write("d/OUT/0159004A.REQ", "");
    Start(memory->Env());
    WatchDirectories(WatchScope::kBigDirectories);
    ASSERT_TRUE(Found("D:\\OUT\\0159004a.req"));
    ASSERT_TRUE(WatchesOpen());
    row.away(*memory);
    memory->MakeDirs("d/OUT");
    memory->Write("d/OUT/0159004B.REQ", "");
    for (int i = 0; i < kSmallDirs; ++i)
      ASSERT_TRUE(Found("D:\\S" + std::to_string(i) + "\\A.TXT"));
    EXPECT_TRUE(Found("D:\\OUT\\0159004b.req"));
    EXPECT_FALSE(Found("D:\\OUT\\0159004a.req"));
  }
}

// Runs `call` while the next descriptor the process opens is one over its
// limit: only a descriptor the layer gives back lets the call through.
void OverTheDescriptorLimit(const std::function<void()>& call) {
  const int lowestFree = open("/dev/null", O_RDONLY);
  ASSERT_GE(lowestFree, 0);
  close(lowestFree);
  rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  const rlimit lowered{static_cast<rlim_t>(lowestFree), limit.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  call();
  setrlimit(RLIMIT_NOFILE, &limit);
}

// Short of descriptors, a call gives back the watches' instance and goes on;
// that instance is closed once, so a restart after it leaves every other
// descriptor open, standard input's too.
TEST_F(DirIndexTest, WatchesGivenBackForADescriptorCloseNothingElse) {
  const std::unique_ptr<Sandbox> memory = SandboxInMemory();
  if (!memory) GTEST_SKIP() << "no /dev/shm";
  // Descriptor 0 open, as in most runs: the test's own when there was none.
  const int spare = fcntl(0, F_GETFD) == -1 ? open("/dev/null", O_RDONLY) : -1;
  memory->MakeDirs("d/OUT");
  memory->Write("d/OUT/0159004A.REQ", "");
  Start(memory->Env());
  const int before = OpenDescriptors();
  WatchDirectories(WatchScope::kEveryDirectory);
  ASSERT_TRUE(Found("D:\\OUT\\0159004a.req"));
  ASSERT_TRUE(WatchesOpen());
  IoError result = IoError::kNone;
  ASSERT_NO_FATAL_FAILURE(OverTheDescriptorLimit([&] {
    WriteThrough("D:\\OUT\\0159004A.BSY", &TextFile::Rewrite, {"1"});
    result = IoResult();
  }));
  EXPECT_EQ(result, IoError::kNone);
  EXPECT_EQ(memory->Read("d/OUT/0159004a.bsy"), "1");
  EXPECT_FALSE(WatchesOpen());
  Start(memory->Env());
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_NE(fcntl(0, F_GETFD), -1);
  if (spare >= 0) close(spare);
}

// A run started with standard input closed may get descriptor 0 for the
// watches' instance. Short of descriptors in the drive's own directory, whose
// descriptor is in use, that instance is all there is to give back: the call
// still gets its descriptor.
TEST_F(DirIndexTest, WatchesOnDescriptorZeroAreGivenBackForADescriptor) {
  const std::unique_ptr<Sandbox> memory = SandboxInMemory();
  if (!memory) GTEST_SKIP() << "no /dev/shm";
  memory->Write("d/0159004A.REQ", "");
  Start(memory->Env());
  // The drive's descriptor opened while descriptor 0 is taken, its index left to the stamp.
  ASSERT_TRUE(Found("D:\\0159004a.req"));
  const StdinClosed noInput;
  WatchDirectories(WatchScope::kEveryDirectory);
  memory->Write("d/0159004B.REQ", "");  // read again, watched this time
  ASSERT_TRUE(Found("D:\\0159004b.req"));
  std::error_code error;
  ASSERT_EQ(std::filesystem::read_symlink("/proc/self/fd/0", error), "anon_inode:inotify");
  IoError result = IoError::kNone;
  ASSERT_NO_FATAL_FAILURE(OverTheDescriptorLimit([&] {
    WriteThrough("D:\\0159004A.BSY", &TextFile::Rewrite, {"1"});
    result = IoResult();
  }));
  EXPECT_EQ(result, IoError::kNone);
  EXPECT_EQ(memory->Read("d/0159004a.bsy"), "1");
  EXPECT_FALSE(WatchesOpen());
  Start(memory->Env());  // gives descriptor 0 back before standard input returns there
}

// The layer keeps descriptors of the directories it works in, but only a few,
// and gives every one back at the end of a run or a restart, the watches'
// instance too; a directory whose descriptor was given back works as before.
TEST_F(DirIndexTest, DirectoryDescriptorsStayFewAndAreGivenBack) {
  constexpr int kDirs = 300;
  for (int i = 0; i < kDirs; ++i) box.MakeDirs("d/DIR" + std::to_string(i));
  const struct {
    const char* name;
    bool watched;
  } rows[] = {{"left to their stamps", false}, {"watched", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Start(box.Env());
    const int before = OpenDescriptors();
    if (row.watched) WatchDirectories(WatchScope::kEveryDirectory);
    int most = before;
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < kDirs; ++i) {
        SCOPED_TRACE(i);
        const std::string dir = "D:\\DIR" + std::to_string(i) + "\\";
        WriteThrough(dir + "A.TXT", &TextFile::Rewrite, {"a"});
        ASSERT_EQ(IoResult(), IoError::kNone);
        ASSERT_TRUE(Found(dir + "a.txt"));
        most = std::max(most, OpenDescriptors());
      }
    }
    EXPECT_LE(most, before + 64);  // the watches' instance among them
    EXPECT_EQ(box.Read("d/DIR0/a.txt"), "a");
    ReleaseDirHandles();
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_TRUE(Found("D:\\DIR7\\A.TXT"));
    Start(box.Env());
    EXPECT_EQ(OpenDescriptors(), before);
  }
}

}  // namespace
}  // namespace vask::platform::testing
