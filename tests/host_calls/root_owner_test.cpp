// Run as root in root's own outbound, what the layer creates there keeps the group's write the
// directory grants, and what was there before stays as it was. An ordinary user sees the same
// runs through the hook that takes it for root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "host_calls.h"
#include "platform/host.h"
#include "platform/layer_fixture.h"
#include "platform/posix/layer_state.h"
#include "platform/replace_file.h"

namespace vask::platform::testing {
namespace {

using vask::testing::host_calls::Armed;
using vask::testing::host_calls::HookScope;

class RootOwnerTest : public LayerTest {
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
  // d/OUT afresh, of the process's user and group, and a layer that knows nothing of it.
  void MakeOutbound(mode_t mode) {
    std::filesystem::remove_all(box.Host("d/OUT"));
    box.MakeDirs("d/OUT");
    ASSERT_EQ(chown(box.Host("d/OUT").c_str(), geteuid(), getegid()), 0);
    ASSERT_EQ(chmod(box.Host("d/OUT").c_str(), mode), 0);
    Start(box.Env());
  }
  mode_t ModeOf(const std::string& rel) const {
    struct stat info {};
    EXPECT_EQ(lstat(box.Host(rel).c_str(), &info), 0) << rel;
    return info.st_mode & 07777;
  }

  HookScope scope;
  mode_t umask_ = 0;
};

TEST_F(RootOwnerTest, NewEntryTakesTheGroupWriteTheOutboundGrants) {
  const struct {
    const char* name;
    std::function<void()> make;
    const char* entry;  // below d/OUT
  } creates[] = {
      {"flow file rewritten", [] { WriteThrough("D:\\OUT\\0159000A.FLO", &TextFile::Rewrite); },
       "0159000a.flo"},
      {"request appended to, made when missing",
       [] { WriteThrough("D:\\OUT\\0159000A.REQ", &TextFile::AppendOrCreate, {"a.zip\r\n"}); },
       "0159000a.req"},
      {"point directory", [] { MakeDir("D:\\OUT\\0159000A.PNT"); }, "0159000a.pnt"},
      {"busy flag", [] { MakeFlag("D:\\OUT\\0159000A.BSY"); }, "0159000a.bsy"},
      {"hold file replaced whole, none before", [] { ReplaceWhole("D:\\OUT\\0159000A.HLD", "1"); },
       "0159000a.hld"},
  };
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
    for (const auto& create : creates) {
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
