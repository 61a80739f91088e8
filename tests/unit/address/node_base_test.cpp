// The node base with its zone and point directories.
#include "address/node_base.h"

#include <gtest/gtest.h>

#include <string>

#include "sandbox.h"

namespace vask {
namespace {

// One target address, with the name, the settings and the directories that must come out of it.
struct NodeBaseRow {
  const char* name;
  const char* outbound;
  FidoAddress target;
  const char* wantBase;
  // For a foreign zone the step changes the setting itself, not just the name it builds, so later
  // users of the run see the zone's directory.
  const char* wantOutbound;           // OutboundDir afterwards
  // Empty when the target is in the own zone and has no point, as no directory has to be made
  // then.
  std::vector<std::string> wantDirs;  // sandbox-relative, as stored on the host
};

// The base is the outbound directory plus net and node as four hex digits each: 345/67 gives
// 01590043. A point adds a ".pnt" directory and its number in eight digits, 42 giving 0000002A. A
// foreign zone replaces the outbound's extension with the last three hex digits of the zone, so
// 4100, which is 1004 in hex, shares ".004" with zone 4.
TEST(BuildNodeBase, WorkedExampleAndZoneNames) {
  const NodeBaseRow rows[] = {
      {"own zone, no point",
       "D:\\BBS\\ECHO\\OUT",
       {2, 345, 67, 0},
       "D:\\BBS\\ECHO\\OUT\\01590043",
       "D:\\BBS\\ECHO\\OUT",
       {}},
      {"own zone, point",
       "D:\\BBS\\ECHO\\OUT",
       {2, 345, 67, 42},
       "D:\\BBS\\ECHO\\OUT\\01590043.pnt\\0000002A",
       "D:\\BBS\\ECHO\\OUT",
       {"d/bbs/echo/out/01590043.pnt"}},
      {"foreign zone",
       "D:\\BBS\\ECHO\\OUT",
       {3, 345, 67, 0},
       "D:\\BBS\\ECHO\\OUT.003\\01590043",
       "D:\\BBS\\ECHO\\OUT.003",
       {"d/bbs/echo/out.003"}},
      {"foreign zone, point",
       "D:\\BBS\\ECHO\\OUT",
       {3, 345, 67, 42},
       "D:\\BBS\\ECHO\\OUT.003\\01590043.pnt\\0000002A",
       "D:\\BBS\\ECHO\\OUT.003",
       {"d/bbs/echo/out.003", "d/bbs/echo/out.003/01590043.pnt"}},
      {"outbound with extension",
       "D:\\FIDO\\MAIL.BSO",
       {3, 1, 2, 0},
       "D:\\FIDO\\MAIL.003\\00010002",
       "D:\\FIDO\\MAIL.003",
       {"d/fido/mail.003"}},
      {"zone 4100 loses its first digit",
       "D:\\BBS\\ECHO\\OUT",
       {4100, 1, 2, 0},
       "D:\\BBS\\ECHO\\OUT.004\\00010002",
       "D:\\BBS\\ECHO\\OUT.004",
       {"d/bbs/echo/out.004"}},
      {"zone 4095",
       "D:\\BBS\\ECHO\\OUT",
       {4095, 0, 0, 0},
       "D:\\BBS\\ECHO\\OUT.FFF\\00000000",
       "D:\\BBS\\ECHO\\OUT.FFF",
       {"d/bbs/echo/out.fff"}},
      {"relative outbound",
       "OUT",
       {3, 345, 67, 0},
       "OUT.003\\01590043",
       "OUT.003",
       {"c/work/out.003"}},
  };
  for (const NodeBaseRow& row : rows) {
    SCOPED_TRACE(row.name);
    // A new sandbox for each row keeps a directory made by one row from satisfying the check of
    // another.
    testing::Sandbox box;
    box.MakeDir("d/bbs/echo/out");
    box.MakeDir("d/fido/mail.bso");
    vask::Run run = box.MakeRun({});
    run.settings.outboundDir = row.outbound;
    run.currentAddress = row.target;
    // kReturned means that the step came back to its caller instead of ending the run.
    ASSERT_EQ(box.RunStep([&] { BuildNodeBase(run); }), testing::Sandbox::kReturned);
    EXPECT_EQ(run.nodeBase, row.wantBase);
    EXPECT_EQ(run.settings.outboundDir, row.wantOutbound);
    for (const std::string& dir : row.wantDirs) EXPECT_TRUE(box.IsDir(dir)) << dir;
    EXPECT_EQ(box.Output(), "");
  }
}

TEST(BuildNodeBase, ExistingEntriesAreUsed) {
  struct Row {
    const char* name;
    // Sets up the host before the step runs; a lambda without captures converts to this pointer.
    void (*prepare)(testing::Sandbox&);
    FidoAddress target;
    const char* wantBase;
  } rows[] = {
      {"zone directory stored in upper case",
       [](testing::Sandbox& b) { b.MakeDir("d/OUT.003"); },
       {3, 1, 2, 0},
       "D:\\OUT.003\\00010002"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::Sandbox box;
    box.MakeDir("d/out");
    row.prepare(box);
    vask::Run run = box.MakeRun({});
    run.settings.outboundDir = "D:\\OUT";
    run.currentAddress = row.target;
    ASSERT_EQ(box.RunStep([&] { BuildNodeBase(run); }), testing::Sandbox::kReturned);
    EXPECT_EQ(run.nodeBase, row.wantBase);
    EXPECT_FALSE(box.Exists("d/out.003/00010002"));
    // Names on the host differ by case, so a lower-case twin beside OUT.003 would split one DOS
    // directory into two.
    EXPECT_FALSE(box.Exists("d/out.003") && box.Exists("d/OUT.003"));
  }
}

// The zone 3 rows fail at the zone directory. The zone 2 rows need none and get as far as the
// point directory.
TEST(BuildNodeBase, DirectoryThatCannotBeCreated) {
  struct Row {
    const char* name;
    const char* outbound;
    FidoAddress target;
    const char* message;
    // Left out by the rows whose directory fails because its drive or parent is missing.
    const char* plainFile = nullptr;  // sandbox path of a file in the directory's place
  } rows[] = {
      {"plain file in place of the zone directory",
       "D:\\OUT",
       {3, 1, 2, 0},
       "Can't create dir D:\\OUT.003\r\n",
       "d/out.003"},
      {"plain file in place of the point directory",
       "D:\\OUT",
       {2, 1, 2, 3},
       "Can't create dir D:\\OUT\\00010002.pnt\r\n",
       "d/out/00010002.pnt"},
      {"zone directory on an unmapped drive",
       "X:\\OUT",
       {3, 1, 2, 0},
       "Can't create dir X:\\OUT.003\r\n"},
      {"zone directory whose parent is missing",
       "D:\\NOPE\\OUT",
       {3, 1, 2, 0},
       "Can't create dir D:\\NOPE\\OUT.003\r\n"},
      {"point directory in a missing outbound",
       "D:\\NOPE",
       {2, 1, 2, 3},
       "Can't create dir D:\\NOPE\\00010002.pnt\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::Sandbox box;
    box.MakeDir("d/out");
    if (row.plainFile != nullptr) box.WriteFile(row.plainFile, "x");
    vask::Run run = box.MakeRun({});
    run.settings.outboundDir = row.outbound;
    run.currentAddress = row.target;
    // Here RunStep gives the exit code, 10, because the step ends the run instead of returning.
    EXPECT_EQ(box.RunStep([&] { BuildNodeBase(run); }), 10);
    EXPECT_EQ(box.Output(), row.message);
    // Only the last directory of a path is created; a missing parent is an error and must not be
    // made on the way.
    EXPECT_FALSE(box.Exists("d/nope"));
  }
}

}  // namespace
}  // namespace vask
