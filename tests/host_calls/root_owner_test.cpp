// Run as root in root's own outbound, what the layer creates there keeps the group's write the
// directory grants, and what was there before stays as it was. An ordinary user sees the same
// runs through the hook that takes it for root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "host_calls.h"
#include "platform/posix/outbound_owner_fixture.h"

namespace vask::platform::testing {
namespace {

using vask::testing::host_calls::Armed;
using vask::testing::host_calls::HookScope;

class RootOwnerTest : public OutboundOwnerTest {
 protected:
  // The usual umask, which takes the group's write that the outbound grants.
  void SetUp() override {
    LayerTest::SetUp();
    Armed().asRoot = true;
    umask_ = umask(022);
  }
  void TearDown() override {
    umask(umask_);
    LayerTest::TearDown();
  }
  // d/OUT afresh, of the process's user and group.
  void MakeOutbound(mode_t mode) { OutboundOwnerTest::MakeOutbound(geteuid(), getegid(), mode); }
  mode_t ModeOf(const std::string& rel) const { return StatOf(rel).st_mode & 07777; }

  HookScope scope;
  mode_t umask_ = 0;
};

TEST_F(RootOwnerTest, NewEntryTakesTheGroupWriteTheOutboundGrants) {
  const struct {
    const char* name;
    mode_t dirMode;
    mode_t fileMode;  // a new directory adds the execute bits and the setgid
  } rows[] = {
      {"setgid, group-writable", 02775, 0664},
      {"group-writable", 0775, 0664},
      {"its group may not write", 0755, 0644},
  };
  for (const auto& row : rows) {
    for (const OutboundCreate& create : Creates()) {
      SCOPED_TRACE(std::string(row.name) + ", " + create.name);
      MakeOutbound(row.dirMode);
      create.make();
      const std::string rel = std::string("d/OUT/") + create.entry;
      mode_t want = row.fileMode;
      if (std::filesystem::is_directory(box.Host(rel))) {
        want |= ((want & 0444) >> 2) | (row.dirMode & S_ISGID);
      }
      EXPECT_EQ(ModeOf(rel), want);
    }
  }
}

// A file that another process made is no create of the run's, though the open may create:
// its mode is the one its maker chose.
TEST_F(RootOwnerTest, AFileThereBeforeKeepsItsMode) {
  const struct {
    const char* name;
    void (TextFile::*open)();
  } rows[] = {
      {"appended to", &TextFile::AppendOrCreate},
      {"opened to be kept", &TextFile::OpenKeep},
      {"rewritten", &TextFile::Rewrite},
  };
  for (const auto& row : rows) {
    for (const mode_t dirMode : {02775, 0775}) {
      SCOPED_TRACE(std::string(row.name) + (dirMode & S_ISGID ? ", setgid" : ""));
      MakeOutbound(dirMode);
      box.Write("d/OUT/0159000a.req", "a.zip\r\n");
      ASSERT_EQ(chmod(box.Host("d/OUT/0159000a.req").c_str(), 0644), 0);
      WriteThrough("D:\\OUT\\0159000A.REQ", row.open, {"b.zip\r\n"});
      EXPECT_EQ(ModeOf("d/OUT/0159000a.req"), 0644u);
    }
  }
}

// The new directory is opened to be given its group's write, and closed again.
TEST_F(RootOwnerTest, MakingDirectoriesLeavesNoDescriptorOpen) {
  for (const mode_t dirMode : {02775, 0775}) {
    SCOPED_TRACE(dirMode & S_ISGID ? "setgid" : "group-writable");
    MakeOutbound(dirMode);
    MakeDir("D:\\OUT\\01590000.PNT");  // the outbound's descriptor is kept
    const int before = OpenDescriptors();
    for (int node = 1; node <= 20; ++node) {
      char name[32];
      std::snprintf(name, sizeof name, "D:\\OUT\\015900%02X.PNT", node);
      MakeDir(name);
    }
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(ModeOf("d/OUT/01590014.pnt"), 0775u | (dirMode & S_ISGID));
  }
}

}  // namespace
}  // namespace vask::platform::testing
