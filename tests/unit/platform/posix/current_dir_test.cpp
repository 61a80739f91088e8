// Current drive and per-drive directories kept in the process, and the program's own path.
#include <filesystem>

#include "platform/failure_text.h"
#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

using CurrentDirTest = LayerTest;

TEST_F(CurrentDirTest, StartsFromTheHostWorkingDirectory) {
  box.MakeDirs("d/Work/Out");
  box.MakeDirs("elsewhere");
  struct Case {
    const char* name;
    Environment env;
    char drive;
    const char* dir;
  };
  // Start of a drive map for the rows that write their own: entries of the form letter=host
  // directory, separated by semicolons.
  const std::string c = "C=" + box.Host("c") + ";";
  // The working directory belongs to the drive whose root is its deepest parent by whole
  // components. d/Wo is a prefix of the text d/Work but not a parent of it, so that row falls back
  // to C:\. In the last row both D and E hold d/Work/Out; E's root d/Work is deeper, which leaves
  // E:\Out rather than D:\Work\Out.
  const Case cases[] = {
      {"below D", box.Env("d/Work/Out"), 'D', "D:\\Work\\Out"},
      {"D's own directory", box.Env("d"), 'D', "D:\\"},
      {"held by no drive", box.Env("elsewhere"), 'C', "C:\\"},
      {"whole components only", {c + "D=" + box.Host("d/Wo"), box.Host("d/Work"), ""}, 'C', "C:\\"},
      {"deepest drive wins",
       {c + "D=" + box.Host("d") + ";E=" + box.Host("d/Work"), box.Host("d/Work/Out"), ""},
       'E',
       "E:\\Out"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Restarts the layer that the fixture's SetUp has already started, so each row begins from its
    // own environment.
    Start(row.env);
    EXPECT_EQ(CurrentDrive(), row.drive);
    EXPECT_EQ(CurrentDir(row.drive), row.dir);
  }
}

TEST_F(CurrentDirTest, OtherDrivesStartAtTheirRoot) {
  box.MakeDirs("d/Work");
  Start(box.Env("d/Work"));
  // Only D holds the working directory, so the other drives answer with their root. The letter may
  // be given in either case and comes back in upper case.
  EXPECT_EQ(CurrentDir('c'), "C:\\");
  EXPECT_EQ(CurrentDir('E'), "E:\\");
}

TEST_F(CurrentDirTest, SetCurrentDirKeepsTheHostsCase) {
  box.MakeDirs("d/Work/OUT");
  SetCurrentDir("d:\\work\\out");
  EXPECT_EQ(IoResult(), IoError::kNone);
  EXPECT_EQ(CurrentDir('D'), "D:\\Work\\OUT");
  WriteThrough("FILE.TXT", &TextFile::Rewrite);
  EXPECT_TRUE(box.Exists("d/Work/OUT/file.txt"));
}

TEST_F(CurrentDirTest, RelativeChangesStartAtTheDrivesDirectory) {
  box.MakeDirs("d/Work/OUT");
  SetCurrentDir("WORK");
  SetCurrentDir("out");
  EXPECT_EQ(CurrentDir('D'), "D:\\Work\\OUT");
  SetCurrentDir("..");
  EXPECT_EQ(CurrentDir('D'), "D:\\Work");
  EXPECT_EQ(IoResult(), IoError::kNone);
}

TEST_F(CurrentDirTest, SetCurrentDirFailsForAMissingDirectoryOrAFile) {
  box.MakeDirs("d/Work");
  box.Write("d/Work/plain.txt", "");
  SetCurrentDir("D:\\WORK");
  // The last two do not parse: no drive is called "1", and no name holds a NUL.
  for (const std::string& path :
       {std::string("D:\\MISSING"), std::string("D:\\WORK\\PLAIN.TXT"), std::string("E:\\MISSING"),
        std::string("1:\\WORK"), std::string("D:\\WORK\0X", 9)}) {
    SCOPED_TRACE(path);
    SetCurrentDir(path);
    EXPECT_EQ(IoResult(), IoError::kPathNotFound);
    EXPECT_EQ(CurrentDrive(), 'D');
    EXPECT_EQ(CurrentDir('D'), "D:\\Work");
  }
}

TEST_F(CurrentDirTest, SetCurrentDirOnAnotherDriveMakesItCurrentAndKeepsTheOthers) {
  box.MakeDirs("d/Work");
  box.MakeDirs("e/Sub");
  box.Write("e/Sub/here.txt", "");
  SetCurrentDir("D:\\Work");
  SetCurrentDir("E:\\SUB");
  EXPECT_EQ(IoResult(), IoError::kNone);
  EXPECT_EQ(CurrentDrive(), 'E');
  EXPECT_EQ(CurrentDir('D'), "D:\\Work");
  EXPECT_EQ(FindAll("HERE.TXT", 39), std::vector<std::string>{"here.txt"});
  SetCurrentDrive('d');
  EXPECT_EQ(CurrentDrive(), 'D');
  EXPECT_EQ(FindAll("E:HERE.TXT", 39), std::vector<std::string>{"here.txt"});
}

// The same relative text must lead somewhere else once the directory or drive
// it starts from has changed, though the layer keeps where paths led last.
TEST_F(CurrentDirTest, TheSameRelativePathFollowsTheCurrentDirectory) {
  for (const char* dir : {"d/A/Sub", "d/B/Sub", "e/Sub"}) {
    box.MakeDirs(dir);
    box.Write(std::string(dir) + "/x.txt", std::string(dir) + "\r\n");
  }
  struct Step {
    const char* name;
    const char* changeDir;  // nullptr: change the drive to E instead
    const char* path;
    const char* line;
  };
  const Step steps[] = {
      {"first directory", "D:\\A", "SUB\\X.TXT", "d/A/Sub"},
      {"drive-relative", "D:\\A", "D:SUB/X.TXT", "d/A/Sub"},
      {"second directory", "D:\\B", "SUB\\X.TXT", "d/B/Sub"},
      {"other drive, the text just used on D", nullptr, "SUB\\X.TXT", "e/Sub"},
      {"back on D by letter", nullptr, "D:SUB\\X.TXT", "d/B/Sub"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.changeDir) {
      SetCurrentDir(step.changeDir);
    } else {
      SetCurrentDrive('E');
    }
    EXPECT_EQ(ReadLines(step.path), std::vector<std::string>{step.line});
    EXPECT_EQ(FindAll(step.path, 39), std::vector<std::string>{"x.txt"});
  }
}

TEST_F(CurrentDirTest, SetCurrentDriveRefusesAnUnmappedDrive) {
  SetCurrentDrive('q');
  EXPECT_EQ(IoResult(), IoError::kInvalidDrive);
  EXPECT_EQ(CurrentDrive(), 'D');
  // The log's reason names the drive asked for.
  EXPECT_EQ(DescribeLastFailure(), "q:: drive Q: is not mapped (VASK_DRIVES)");
}

// The process's working directory, however deep: the first guess of its
// length is only a start.
TEST_F(CurrentDirTest, AWorkingDirectoryDeeperThanTheFirstGuessIsRead) {
  std::string deep = "d";
  while (deep.size() < 600) deep += "/" + std::string(60, 'w');
  // The loop adds 61 characters a level and stops at the first length of 600 or more: 1 + 10 * 61
  // = 611, to which the sandbox's own path is added.
  box.MakeDirs(deep);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(box.Host(deep));
  const Environment env = EnvironmentOfProcess();
  // Put back before the check, as the working directory belongs to the whole process and later
  // tests run in it too.
  std::filesystem::current_path(before);
  EXPECT_EQ(env.hostCwd, box.Host(deep));
}

TEST_F(CurrentDirTest, NeverChangesTheHostWorkingDirectory) {
  box.MakeDirs("d/Work");
  const std::filesystem::path before = std::filesystem::current_path();
  SetCurrentDir("D:\\WORK");
  // The layer's current directory is its own record; code that uses host paths must not see it
  // move.
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(CurrentDirTest, ProgramPathThroughTheDriveMapElseTheBareName) {
  EXPECT_EQ(ProgramPath(), "D:\\bin\\vask2");
  Environment env = box.Env();
  env.exePath = "/usr/local/bin/vask2";  // C lies in the sandbox, so no drive holds it
  Start(env);
  // Without a drive that holds the program, only the last component of its path is left.
  EXPECT_EQ(ProgramPath(), "vask2");
}

}  // namespace
}  // namespace vask::platform::testing
