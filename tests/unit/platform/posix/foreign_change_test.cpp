// Another process changes the outbound between two calls of one run: the next call sees the host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/dos/dos_path.h"
#include "platform/file_look.h"
#include "platform/layer_fixture.h"
#include "platform/log_file.h"
#include "platform/posix/dir_handles.h"

namespace vask::platform::testing {
namespace {

std::string FlipCase(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return name;
}

// The lines of a file joined by "|", or nothing when it can't be opened.
std::string ReadWhole(std::string_view dosName) {
  TextFile file;
  file.Assign(dosName);
  file.Reset();
  std::string text;
  while (!file.Eof()) text += file.ReadLine() + "|";
  if (file.IsOpen()) file.Close();
  return text;
}

// Raw host changes in d/OUT, made as another process would.
void Create(const Sandbox& box, const char* name) {
  box.Write(std::string("d/OUT/") + name, "B\r\n");
}
void Remove(const Sandbox& box, const char* name) {
  std::filesystem::remove(box.Host(std::string("d/OUT/") + name));
}
void Move(const Sandbox& box, const char* from, const char* to) {
  std::filesystem::rename(box.Host(std::string("d/OUT/") + from),
                          box.Host(std::string("d/OUT/") + to));
}

std::string Code() { return "rc " + std::to_string(static_cast<int>(IoResult())); }

class ForeignChangeTest : public LayerTest {
 protected:
  // d/OUT holds 0159004a.req and x.$$$; its stamp lies an hour back when the
  // first call reads its index, so any later change moves it.
  void Prepare() {
    std::filesystem::remove_all(box.Host("d/OUT"));
    Start(box.Env());
    box.MakeDirs("d/OUT");
    box.Write("d/OUT/0159004a.req", "A\r\n");
    box.Write("d/OUT/x.$$$", "");
    box.AgeDir("d/OUT");
    ASSERT_TRUE(Found("D:\\OUT\\0159004A.REQ"));
  }
};

TEST_F(ForeignChangeTest, TheNextCallSeesTheHostsTruth) {
  struct Row {
    const char* name;
    std::function<void(const Sandbox&)> foreign;
    std::function<std::string()> call;
    std::string outcome;
    std::vector<std::string> names;  // of d/OUT afterwards
  };
  using T = const Sandbox&;
  const Row rows[] = {
      {"lookup: a file made in another case",
       [](T t) { Create(t, "0159004B.TXT"); },
       [] { return ReadWhole("D:\\OUT\\0159004b.txt"); },
       "B|",
       {"0159004B.TXT", "0159004a.req", "x.$$$"}},
      {"lookup: a file made in the same case",
       [](T t) { Create(t, "0159004b.txt"); },
       [] { return ReadWhole("D:\\OUT\\0159004B.TXT"); },
       "B|",
       {"0159004a.req", "0159004b.txt", "x.$$$"}},
      {"lookup: a file renamed to another name",
       [](T t) { Move(t, "0159004a.req", "0159004a.old"); },
       [] {
         const std::string gone = ReadWhole("D:\\OUT\\0159004A.REQ");
         const std::string code = Code();
         return gone + code + " " + ReadWhole("D:\\OUT\\0159004A.OLD");
       },
       "rc 2 A|",
       {"0159004a.old", "x.$$$"}},
      {"lookup: a file deleted",
       [](T t) { Remove(t, "0159004a.req"); },
       [] {
         const std::string text = ReadWhole("D:\\OUT\\0159004A.REQ");
         return text + Code();
       },
       "rc 2",
       {"x.$$$"}},
      {"lookup: a file renamed to another case",
       [](T t) { Move(t, "0159004a.req", "0159004A.REQ"); },
       [] { return ReadWhole("D:\\OUT\\0159004a.req"); },
       "A|",
       {"0159004A.REQ", "x.$$$"}},
      {"search: a plain name made in another case",
       [](T t) { Create(t, "0159004B.TXT"); },
       [] { return std::string(Found("D:\\OUT\\0159004b.txt") ? "found" : "missed"); },
       "found",
       {"0159004B.TXT", "0159004a.req", "x.$$$"}},
      {"search: a wildcard sees what was made and misses what went",
       [](T t) {
         Create(t, "0159004B.TXT");
         Remove(t, "0159004a.req");
       },
       [] {
         std::string names;
         for (const std::string& name : FindAll("D:\\OUT\\0159004?.*", 39)) names += name + " ";
         return names;
       },
       "0159004B.TXT ",
       {"0159004B.TXT", "x.$$$"}},
      {"create: a file made in another case is opened, not doubled",
       [](T t) { Create(t, "0159004B.FLO"); },
       [] {
         WriteThrough("D:\\OUT\\0159004b.flo", &TextFile::OpenKeep, {"C\r\n"});
         return Code();
       },
       "rc 0",
       {"0159004B.FLO", "0159004a.req", "x.$$$"}},
      {"current directory: a directory made in another case",
       [](T t) { t.MakeDirs("d/OUT/SUB"); },
       [] {
         SetCurrentDir("D:\\OUT\\sub");
         return Code() + " " + CurrentDir('D');
       },
       "rc 0 D:\\OUT\\SUB",
       {"0159004a.req", "SUB", "x.$$$"}},
      {"log: a log made in another case is appended to, not doubled",
       [](T t) { Create(t, "VASK.LOG"); },
       [] {
         LogFile log;
         const bool opened = log.Open("D:\\OUT\\vask.log");
         log.Append("C\r\n");
         log.Close();
         return (opened ? "" : "not opened ") + ReadWhole("D:\\OUT\\VASK.LOG");
       },
       "B|C|",
       {"0159004a.req", "VASK.LOG", "x.$$$"}},
      {"create: a file made in the same case is opened",
       [](T t) { Create(t, "0159004b.flo"); },
       [] {
         WriteThrough("D:\\OUT\\0159004B.FLO", &TextFile::OpenKeep, {"C\r\n"});
         return ReadWhole("D:\\OUT\\0159004b.flo");
       },
       "B|C|",
       {"0159004a.req", "0159004b.flo", "x.$$$"}},
      {"create: a file deleted is made anew",
       [](T t) { Remove(t, "0159004a.req"); },
       [] {
         WriteThrough("D:\\OUT\\0159004A.REQ", &TextFile::Rewrite, {"C\r\n"});
         return Code();
       },
       "rc 0",
       {"0159004a.req", "x.$$$"}},
      {"delete: the spelling another process renamed it to",
       [](T t) { Move(t, "0159004a.req", "0159004A.REQ"); },
       [] {
         TextFile file;
         file.Assign("D:\\OUT\\0159004a.req");
         file.Erase();
         return Code();
       },
       "rc 0",
       {"x.$$$"}},
      {"delete of one of two spellings keeps the other in the index",
       [](T t) { Create(t, "0159004A.REQ"); },
       [] {
         EXPECT_TRUE(Found("D:\\OUT\\0159004a.rEQ"));  // the index is read again
         TextFile file;
         file.Assign("D:\\OUT\\0159004a.req");
         file.Erase();
         return Code();
       },
       "rc 0",
       {"0159004A.REQ", "x.$$$"}},
      {"delete: a file already deleted",
       [](T t) { Remove(t, "0159004a.req"); },
       [] {
         TextFile file;
         file.Assign("D:\\OUT\\0159004A.REQ");
         file.Erase();
         return Code();
       },
       "rc 2",
       {"x.$$$"}},
      {"delete of an own file keeps a file made meanwhile in another case",
       [](T t) { Create(t, "0159004B.BSY"); },
       [] {
         TextFile file;
         file.Assign("D:\\OUT\\0159004a.req");
         file.Erase();
         return Code();
       },
       "rc 0",
       {"0159004B.BSY", "x.$$$"}},
      {"rename: onto a name made in another case",
       [](T t) { Create(t, "0159004B.BSY"); },
       [] {
         Rename("D:\\OUT\\x.$$$", "D:\\OUT\\0159004b.bsy");
         return Code();
       },
       "rc 5",
       {"0159004B.BSY", "0159004a.req", "x.$$$"}},
      {"rename: onto a name made in the same case",
       [](T t) { Create(t, "0159004b.bsy"); },
       [] {
         Rename("D:\\OUT\\x.$$$", "D:\\OUT\\0159004B.BSY");
         return Code();
       },
       "rc 5",
       {"0159004a.req", "0159004b.bsy", "x.$$$"}},
      {"rename: a source renamed to another case",
       [](T t) { Move(t, "x.$$$", "X.$$$"); },
       [] {
         Rename("D:\\OUT\\x.$$$", "D:\\OUT\\0159004b.bsy");
         return Code();
       },
       "rc 0",
       {"0159004a.req", "0159004b.bsy"}},
      {"rename: a source deleted",
       [](T t) { Remove(t, "x.$$$"); },
       [] {
         Rename("D:\\OUT\\x.$$$", "D:\\OUT\\0159004b.bsy");
         return Code();
       },
       "rc 2",
       {"0159004a.req"}},
      {"delete of a flag made in another case, then the flag taken",
       [](T t) { Create(t, "0159004B.BSY"); },
       [] {
         TextFile file;
         file.Assign("D:\\OUT\\0159004b.bsy");
         file.Erase();
         const std::string erased = Code();
         Rename("D:\\OUT\\x.$$$", "D:\\OUT\\0159004b.bsy");
         return erased + " " + Code();
       },
       "rc 0 rc 0",
       {"0159004a.req", "0159004b.bsy"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Prepare();
    row.foreign(box);
    EXPECT_EQ(row.call(), row.outcome);
    EXPECT_EQ(box.Names("d/OUT"), row.names);
    // What is there now is found under any spelling, by the index the call left.
    for (const std::string& name : row.names)
      EXPECT_TRUE(Found("D:\\OUT\\" + FlipCase(name))) << name;
  }
}

// A judged delete looks afresh too: the file it judged, renamed to another
// case by another process since, is still the one judged and goes.
TEST_F(ForeignChangeTest, AJudgedDeleteFollowsARenameToAnotherCase) {
  Prepare();
  Move(box, "0159004a.req", "0159004A.REQ");
  struct stat info;
  ASSERT_EQ(stat(box.Host("d/OUT/0159004A.REQ").c_str(), &info), 0);
  const FileStamp stamp{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                        info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
  EXPECT_EQ(EraseIfUnchanged("D:\\OUT\\0159004a.req", stamp), JudgedErase::Erased);
  EXPECT_EQ(box.Names("d/OUT"), (std::vector<std::string>{"x.$$$"}));
}

// The host refuses to make the directory even though its parent was found.
TEST_F(LayerTest, MakeDirReportsTheHostsRefusal) {
  struct Row {
    const char* name;
    std::function<Environment(const Sandbox&)> setup;
    const char* path;
    bool needsUser;  // root may write a read-only directory
  };
  const Row rows[] = {
      {"the parent removed after it was walked to",
       [](const Sandbox& box) {
         box.MakeDirs("d/OUT");
         MakeDir("D:\\OUT\\A.PNT");
         std::filesystem::remove_all(box.Host("d/OUT"));
         return box.Env();
       },
       "D:\\OUT\\B.PNT", false},
      {"a parent where nobody may make one",
       [](const Sandbox& box) {
         return Environment{"E=/proc/self", box.Host("d"), ""};
       },
       "E:\\FD.003", false},
      {"a read-only parent",
       [](const Sandbox& box) {
         box.MakeDirs("d/OUT");
         box.MakeReadOnly("d/OUT");
         return box.Env();
       },
       "D:\\OUT\\B.PNT", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.needsUser && geteuid() == 0) continue;
    std::filesystem::remove_all(box.Host("d/OUT"));
    box.StartLayer();
    const Environment env = row.setup(box);
    if (env.drives != box.Env().drives) Start(env);
    ASSERT_EQ(IoResult(), IoError::kNone);
    MakeDir(row.path);
    EXPECT_NE(IoResult(), IoError::kNone);
    EXPECT_FALSE(box.Exists("d/OUT/b.pnt"));
  }
}

// A new file gets the mode that the umask leaves of 0666, however it is
// made: also beside a spelling of its name that no lookup can open (a link
// to nowhere), where the create can't be exclusive.
TEST_F(LayerTest, NewFilesGetTheUsualModeOnEveryPath) {
  const mode_t mask = umask(0);
  umask(mask);
  box.MakeDirs("d/OUT");
  ASSERT_EQ(symlink("nowhere", box.Host("d/OUT/0159004C.BSY").c_str()), 0);
  const char* names[] = {"0159004A.FLO", "0159004C.bsy"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    WriteThrough(std::string("D:\\OUT\\") + name, &TextFile::OpenKeep, {"x"});
    EXPECT_EQ(IoResult(), IoError::kNone);
    struct stat info;
    ASSERT_EQ(stat(box.Host("d/OUT/" + LowerAscii(name)).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
  }
}

// An entry of the new name in another case blocks the rename even when it is
// a link to nowhere, which no lookup can open: the name is taken all the same.
TEST_F(LayerTest, RenameGivesWayToALinkOfTheNewNameInAnotherCase) {
  box.MakeDirs("d/OUT");
  box.Write("d/OUT/x.$$$", "");
  ASSERT_EQ(symlink("nowhere", box.Host("d/OUT/0159004B.BSY").c_str()), 0);
  Rename("D:\\OUT\\x.$$$", "D:\\OUT\\0159004b.bsy");
  EXPECT_EQ(IoResult(), IoError::kAccessDenied);
  EXPECT_EQ(box.Names("d/OUT"), (std::vector<std::string>{"0159004B.BSY", "x.$$$"}));
}

// An open that worked is never made again, whatever an earlier failure left
// in errno: here it got descriptor 0 while errno still says EMFILE, and an
// idle cached descriptor could be given back.
TEST_F(LayerTest, AnOpenThatWorkedIsNotMadeAgainForASpareDescriptor) {
  for (const char* dir : {"d/A", "d/B", "d/C", "d/D", "d/E"}) {  // the first two go idle
    box.MakeDirs(dir);
    ASSERT_GE(DirHandle(box.Host(dir)), 0);
  }
  const StdinClosed noInput;
  errno = EMFILE;
  const int fd = WithSpareDescriptor([] { return open("/dev/null", O_RDONLY | O_CLOEXEC); });
  EXPECT_EQ(fd, 0);
  if (fd > 0) close(fd);
}

// Whether `fd` is a descriptor of the host directory `host`.
bool OfDirectory(int fd, const std::string& host) {
  struct stat opened;
  struct stat named;
  return fstat(fd, &opened) == 0 && stat(host.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The cache of directory descriptors gives up the one used longest ago, never
// one of those used last. A descriptor opened right after the eviction takes
// the lowest free number, so a directory closed and opened again could not get
// its number back.
TEST_F(LayerTest, DirHandlesGiveUpTheDirectoryUsedLongestAgo) {
  constexpr int kDirs = 65;  // more than the cache holds
  std::vector<std::string> dirs;
  for (int i = 0; i < kDirs; ++i) {
    dirs.push_back(box.Host("d/DIR" + std::to_string(i)));
    std::filesystem::create_directories(dirs.back());
  }
  for (int i = 0; i + 1 < kDirs; ++i) ASSERT_GE(DirHandle(dirs[i]), 0);
  const int first = DirHandle(dirs[0]);
  const int root = DirHandle(box.Host("d"));  // used last of all
  ASSERT_GE(DirHandle(dirs[kDirs - 1]), 0);   // the cache is full: one goes
  const int blocker = dup(0);
  EXPECT_EQ(DirHandle(dirs[0]), first);
  EXPECT_EQ(DirHandle(box.Host("d")), root);
  EXPECT_TRUE(OfDirectory(first, dirs[0]));
  EXPECT_TRUE(OfDirectory(root, box.Host("d")));
  close(blocker);
}

// Descriptors given back leave the cache empty: a walk afterwards keeps as many
// directories open as a fresh one, in whatever order it goes, so none of those
// it used last is opened again.
TEST_F(LayerTest, DirHandlesGivenBackMakeRoomForAsManyAgain) {
  constexpr int kDirs = static_cast<int>(kMaxHandles) - 1;  // with the drive's, a full cache
  std::vector<std::string> forward;
  for (int i = 0; i < kDirs; ++i) {
    forward.push_back(box.Host("d/DIR" + std::to_string(i)));
    std::filesystem::create_directories(forward.back());
  }
  const std::vector<std::string> backward(forward.rbegin(), forward.rend());
  const struct {
    const char* name;
    const std::vector<std::string>* before;  // walked, then given back
    const std::vector<std::string>* walk;
  } rows[] = {
      {"a first walk", nullptr, &backward},
      {"the same way again", &forward, &forward},
      {"the other way round", &forward, &backward},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Start(box.Env());
    if (row.before != nullptr) {
      for (const std::string& dir : *row.before) ASSERT_GE(DirHandle(dir), 0);
      ReleaseDirHandles();
    }
    std::vector<int> fds;
    for (const std::string& dir : *row.walk) fds.push_back(DirHandle(dir));
    const int blocker = dup(0);
    std::vector<std::string> reopened;
    for (size_t i = 0; i < fds.size(); ++i) {
      if (DirHandle((*row.walk)[i]) != fds[i]) reopened.push_back((*row.walk)[i]);
    }
    close(blocker);
    EXPECT_EQ(reopened, std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace vask::platform::testing
