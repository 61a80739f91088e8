// Symbolic links in a directory the layer works in: never followed out of the drive, and never
// through a file's last component.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/layer_fixture.h"
#include "platform/posix/layer_state.h"

namespace vask::platform::testing {
namespace {

using LinksTest = LayerTest;

// Where the link under test points. The first, second and fourth kinds are given as absolute host
// paths; InDriveRelative is the one that falls through to the null branch below and gets a
// relative path instead.
enum class Target { OutOfDrive, InDriveAbsolute, InDriveRelative, Dangling };

struct Operation {
  const char* name;
  void (TextFile::*open)();
};

TEST_F(LinksTest, NoFileOperationGoesThroughALink) {
  const Operation operations[] = {
      {"read", &TextFile::Reset},
      {"append", &TextFile::Append},
      {"append or create", &TextFile::AppendOrCreate},
      {"create", &TextFile::Rewrite},
      {"open keep", &TextFile::OpenKeep},
  };
  const struct {
    const char* name;
    Target target;
  } links[] = {
      {"out of the drive", Target::OutOfDrive},
      {"absolute, inside the drive", Target::InDriveAbsolute},
      {"relative, inside the drive", Target::InDriveRelative},
      {"dangling", Target::Dangling},
  };
  for (const auto& link : links) {
    for (const Operation& op : operations) {
      SCOPED_TRACE(std::string(link.name) + ": " + op.name);
      box.MakeDirs("d/out");
      box.MakeDirs("e");
      box.Write("e/secret", "secret");
      box.Write("d/kept", "kept");
      std::filesystem::remove(box.Host("d/out/link.req"));
      std::filesystem::remove(box.Host("d/made"));
      const char* to = link.target == Target::OutOfDrive        ? "e/secret"
                       : link.target == Target::InDriveAbsolute ? "d/kept"
                       : link.target == Target::Dangling        ? "d/made"
                                                                : nullptr;
      std::filesystem::create_symlink(to ? box.Host(to) : "../kept", box.Host("d/out/link.req"));
      TextFile file;
      file.Assign("D:\\OUT\\LINK.REQ");
      (file.*op.open)();
      file.Write("injected\r\n");
      EXPECT_NE(IoResult(), IoError::kNone);
      EXPECT_FALSE(file.IsOpen());
      EXPECT_EQ(box.Read("e/secret"), "secret");
      EXPECT_EQ(box.Read("d/kept"), "kept");
      EXPECT_FALSE(box.Exists("d/made"));
    }
  }
}

TEST_F(LinksTest, WhatALinkIsSeenAs) {
  box.MakeDirs("d/out/sub");
  box.MakeDirs("e/dir");
  box.Write("e/secret", "s");
  box.Write("d/out/plain.txt", "p");
  std::filesystem::create_symlink(box.Host("e/secret"), box.Host("d/out/out.txt"));
  std::filesystem::create_symlink(box.Host("d/out/plain.txt"), box.Host("d/out/abs.txt"));
  std::filesystem::create_symlink("plain.txt", box.Host("d/out/rel.txt"));
  std::filesystem::create_symlink(box.Host("e/dir"), box.Host("d/out/outdir"));
  std::filesystem::create_symlink("sub", box.Host("d/out/subdir"));
  const struct {
    const char* name;
    const char* pattern;
    std::vector<std::string> found;
  } rows[] = {
      {"a link out of the drive is no entry", "D:\\OUT\\OUT.TXT", {}},
      {"an absolute link inside the drive is its target", "D:\\OUT\\ABS.TXT", {"abs.txt"}},
      {"a relative link inside the drive is its target", "D:\\OUT\\REL.TXT", {"rel.txt"}},
      {"a wildcard passes over links out of the drive",
       "D:\\OUT\\*.TXT",
       {"abs.txt", "plain.txt", "rel.txt"}},
      {"a directory link out of the drive is no entry", "D:\\OUT\\OUTDIR", {}},
      {"nothing is found through it", "D:\\OUT\\OUTDIR\\*.*", {}},
      {"a directory link inside the drive", "D:\\OUT\\SUBDIR", {"subdir"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FindAll(row.pattern, 55), row.found);
    // The directories' descriptors are kept by now: what a link leads to is
    // opened on descriptor 0.
    const StdinClosed noInput;
    EXPECT_EQ(FindAll(row.pattern, 55), row.found) << "with standard input closed";
  }
}

// A kernel without openat2 and a process without /proc leave no way to tell
// where a link leads: the walk by hand follows none, and what it opens is its
// own descriptor, never standard input, given back once the next one is open.
TEST_F(LinksTest, WithNoWayToTellWhereALinkLeadsNoneIsFollowed) {
  box.MakeDirs("d/out/sub");
  box.MakeDirs("e/dir");
  box.Write("e/secret", "s");
  box.Write("d/out/plain.txt", "p");
  box.Write("d/out/sub/deep.txt", "d");
  std::filesystem::create_symlink(box.Host("e/secret"), box.Host("d/out/out.txt"));
  std::filesystem::create_symlink(box.Host("d/out/plain.txt"), box.Host("d/out/abs.txt"));
  std::filesystem::create_symlink("sub", box.Host("d/out/subdir"));
  struct stat input;
  ASSERT_EQ(fstat(0, &input), 0);
  const struct {
    const char* name;
    const char* pattern;
    std::optional<std::vector<std::string>> found;  // nullopt: not asked here
  } rows[] = {
      {"a file link out of the drive", "D:\\OUT\\OUT.TXT", std::vector<std::string>{}},
      {"a file link inside the drive", "D:\\OUT\\ABS.TXT", std::vector<std::string>{}},
      {"a wildcard finds the plain file alone", "D:\\OUT\\*.TXT",
       std::vector<std::string>{"plain.txt"}},
      {"nothing is found through a directory link", "D:\\OUT\\SUBDIR\\*.*",
       std::vector<std::string>{}},
      {"the directory itself is searched", "D:\\OUT\\SUB\\*.*",
       std::vector<std::string>{"deep.txt"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Start(box.Env());
    const int before = OpenDescriptors();
    Layer().handles.noOpenat2 = true;
    Layer().dirs.OfHost(box.Host("d"))->realPlace = "";  // as without /proc: unknown
    const std::vector<std::string> found = FindAll(row.pattern, 55);
    if (row.found) {
      EXPECT_EQ(found, *row.found);
    }
    Start(box.Env());  // every descriptor the layer kept is given back
    EXPECT_EQ(OpenDescriptors(), before);
    struct stat now;
    ASSERT_EQ(fstat(0, &now), 0);
    EXPECT_EQ(now.st_ino, input.st_ino);
    EXPECT_EQ(now.st_dev, input.st_dev);
  }
}

// The kernel refuses every absolute link beneath a drive, so the layer follows
// one itself and then judges it by where it led, refused or seen as its
// target: the descriptor it opened there is given back every time.
TEST_F(LinksTest, ALinkFollowedLeavesNoDescriptorOpen) {
  box.MakeDirs("d/out/sub");
  box.MakeDirs("e/dir");
  box.Write("e/secret", "s");
  box.Write("e/dir/a.txt", "a");
  box.Write("d/out/plain.txt", "p");
  std::filesystem::create_symlink(box.Host("e/secret"), box.Host("d/out/out.txt"));
  std::filesystem::create_symlink(box.Host("e/dir"), box.Host("d/out/outdir"));
  std::filesystem::create_symlink(box.Host("d/out/plain.txt"), box.Host("d/out/abs.txt"));
  std::filesystem::create_symlink(box.Host("d/out/sub"), box.Host("d/out/absdir"));
  std::filesystem::create_symlink("plain.txt", box.Host("d/out/rel.txt"));
  const struct {
    const char* name;
    std::function<void()> use;
  } rows[] = {
      {"a file looked up", [] { EXPECT_FALSE(Found("D:\\OUT\\OUT.TXT")); }},
      {"a directory looked up", [] { EXPECT_FALSE(Found("D:\\OUT\\OUTDIR")); }},
      {"a file link inside the drive looked up", [] { EXPECT_TRUE(Found("D:\\OUT\\ABS.TXT")); }},
      {"a directory link inside the drive looked up",
       [] { EXPECT_TRUE(Found("D:\\OUT\\ABSDIR")); }},
      {"a relative link looked up", [] { EXPECT_TRUE(Found("D:\\OUT\\REL.TXT")); }},
      {"a search in the directory",
       [] { EXPECT_EQ(FindAll("D:\\OUT\\OUTDIR\\*.*", 55), std::vector<std::string>{}); }},
      {"a file read in the directory",
       [] {
         TextFile file;
         file.Assign("D:\\OUT\\OUTDIR\\A.TXT");
         file.Reset();
         EXPECT_FALSE(file.IsOpen());
         IoResult();
       }},
  };
  constexpr int kTimes = 50;
  // Watched, each call first reads the reports of an empty queue, which
  // leaves EAGAIN in errno for the opens that come after.
  for (const bool watched : {false, true}) {
    Start(box.Env());
    if (watched) WatchDirectories(WatchScope::kEveryDirectory);
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (watched ? ", watched" : ""));
      row.use();  // the drive's own directories may keep their descriptors
      const int before = OpenDescriptors();
      for (int i = 0; i < kTimes; ++i) row.use();
      EXPECT_EQ(OpenDescriptors(), before);
    }
  }
}

// A drive's own directory may be a link anywhere, also where another drive's
// walk reached it first: the map says where the drive is, not the walk.
TEST_F(LinksTest, ADriveReachedFirstThroughAnotherDriveStillFollowsItsLink) {
  box.MakeDirs("e/real");
  box.Write("e/real/a.txt", "a");
  std::filesystem::create_symlink(box.Host("e/real"), box.Host("c/fido"));
  Environment env = box.Env();
  env.drives = "C=" + box.Host("c") + ";D=" + box.Host("c/fido");
  Start(env);
  Found("C:\\FIDO\\A.TXT");  // drive C's walk reaches D's directory first
  EXPECT_TRUE(Found("D:\\A.TXT"));
  TextFile file;
  file.Assign("D:\\B.TXT");
  file.Rewrite();
  EXPECT_TRUE(file.IsOpen());
  file.Close();
  IoResult();
  EXPECT_TRUE(box.Exists("e/real/b.txt"));
}

TEST_F(LinksTest, DeleteRemovesTheLinkItselfAndOnlyTheConfigurationReadFollowsIt) {
  box.MakeDirs("d/out");
  box.Write("d/real.cfg", "ADDRESS=2:345/1");
  std::filesystem::create_symlink("../real.cfg", box.Host("d/out/vask.cfg"));
  TextFile file;
  file.Assign("D:\\OUT\\VASK.CFG");
  file.Reset();
  EXPECT_NE(IoResult(), IoError::kNone);
  EXPECT_EQ(file.ResetConfig().found, ConfigFound::kOpened);
  EXPECT_EQ(IoResult(), IoError::kNone);
  EXPECT_EQ(file.ReadLine(), "ADDRESS=2:345/1");
  file.Close();
  file.Erase();
  EXPECT_EQ(IoResult(), IoError::kNone);
  EXPECT_FALSE(box.Exists("d/out/vask.cfg"));
  EXPECT_EQ(box.Read("d/real.cfg"), "ADDRESS=2:345/1");
}

// The outbound's own directories, opened from their parent and never through a
// link: another user's link in place of one leads nowhere, also inside the drive.
TEST_F(LinksTest, TheNodeTreeIsNeverReachedThroughALink) {
  const struct {
    const char* name;
    const char* link;    // made in place of the directory, to d/elsewhere
    const char* target;  // how the link names it
    const char* dir;     // the directory as a DOS path
    bool followed;
  } rows[] = {
      {"a point directory, absolute", "d/out/01590043.pnt", nullptr, "D:\\OUT\\01590043.PNT",
       false},
      {"a point directory, relative", "d/out/01590043.pnt", "../elsewhere", "D:\\OUT\\01590043.PNT",
       false},
      {"a zone directory", "d/out.003", nullptr, "D:\\OUT.003", false},
      {"a point directory in a zone", "d/out.003/00010002.pnt", "../elsewhere",
       "D:\\OUT.003\\00010002.PNT", false},
      {"any directory below the outbound", "d/out/in/deep", nullptr, "D:\\OUT\\IN\\DEEP", false},
      {"a directory beside the outbound", "d/files", nullptr, "D:\\FILES", true},
      {"the outbound itself", "d/out", nullptr, "D:\\OUT", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(box.Host("d"));
    box.MakeDirs("d/elsewhere");
    box.MakeDirs("d/out.003");
    box.MakeDirs("d/out/in");
    box.Write("d/elsewhere/00000001.req", "secret");
    std::filesystem::remove_all(box.Host(row.link));
    std::filesystem::create_symlink(row.target ? row.target : box.Host("d/elsewhere"),
                                    box.Host(row.link));
    Start(box.Env());
    GuardNodeTree("D:\\OUT");
    const std::string dir = row.dir;
    EXPECT_EQ(FindAll(dir + "\\*.*", 39),
              row.followed ? std::vector<std::string>{"00000001.req"} : std::vector<std::string>{});
    TextFile file;
    file.Assign(dir + "\\00000001.flo");
    file.Rewrite();
    file.Close();
    EXPECT_EQ(IoResult() == IoError::kNone, row.followed);
    EXPECT_EQ(box.Exists("d/elsewhere/00000001.flo"), row.followed);
    EXPECT_EQ(box.Read("d/elsewhere/00000001.req"), "secret");
  }
}

// The outbound is looked up at the guard's own call, as the host has it then:
// one that another process made since the call before is guarded all the same.
TEST_F(LinksTest, TheNodeTreeIsTakenFromTheOutboundAsItIsNow) {
  box.MakeDirs("d/elsewhere");
  box.Write("d/elsewhere/00000001.req", "secret");
  EXPECT_EQ(FindAll("D:\\FIDO\\OUT\\*.*", 39), std::vector<std::string>{});
  box.MakeDirs("d/FIDO/OUT");
  std::filesystem::create_symlink(box.Host("d/elsewhere"), box.Host("d/FIDO/OUT/01590043.pnt"));
  GuardNodeTree("D:\\FIDO\\OUT");
  EXPECT_EQ(FindAll("D:\\FIDO\\OUT\\01590043.PNT\\*.*", 39), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::platform::testing
