// Run as root, what the layer creates in a directory takes that directory's owner, group and
// group write, so a mailer running as the directory's owner can use it.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/posix/outbound_owner_fixture.h"

namespace vask::platform::testing {
namespace {

constexpr uid_t kNobody = 65534;

class DirOwnerTest : public OutboundOwnerTest {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs root";
    LayerTest::SetUp();
  }
};

TEST_F(DirOwnerTest, NewEntryTakesTheDirectorysOwnerGroupAndGroupWrite) {
  struct Row {
    const char* name;
    uid_t uid;
    gid_t gid;
    mode_t dirMode;
    mode_t umask;
    mode_t fileMode;  // of a new file; a new directory adds the execute bits and the setgid
    uid_t wantUid;
    gid_t wantGid;
  };
  const Row rows[] = {
      {"another's setgid group-writable directory", kNobody, kNobody, 02775, 022, 0664, kNobody,
       kNobody},
      {"another's group-writable directory", kNobody, kNobody, 0775, 022, 0664, kNobody, kNobody},
      {"another's directory its group may not write", kNobody, kNobody, 0755, 022, 0644, kNobody,
       kNobody},
      {"a umask that keeps others out: they stay out", kNobody, kNobody, 02775, 027, 0660, kNobody,
       kNobody},
      {"a umask without group write: the group writes all the same", kNobody, kNobody, 0775, 077,
       0620, kNobody, kNobody},
      {"root's own directory: as created", 0, 0, 0755, 022, 0644, 0, 0},
      {"root's directory of another group: that group", 0, kNobody, 0770, 022, 0664, 0, kNobody},
  };
  for (const Row& row : rows) {
    for (const OutboundCreate& create : Creates()) {
      SCOPED_TRACE(std::string(row.name) + ", " + create.name);
      const mode_t before = umask(row.umask);
      MakeOutbound(row.uid, row.gid, row.dirMode);
      create.make();
      umask(before);
      const struct stat info = StatOf(std::string("d/OUT/") + create.entry);
      EXPECT_EQ(info.st_uid, row.wantUid);
      EXPECT_EQ(info.st_gid, row.wantGid);
      mode_t want = row.fileMode;
      if (S_ISDIR(info.st_mode)) want |= ((want & 0444) >> 2) | (row.dirMode & S_ISGID);
      EXPECT_EQ(info.st_mode & 07777, want);
    }
  }
}

// A file replaced whole keeps the owner, group and mode of the file it replaces, as a
// rewrite in place would.
TEST_F(DirOwnerTest, ReplacedFileKeepsTheOldFilesOwner) {
  MakeOutbound(kNobody, kNobody, 02775);
  box.Write("d/OUT/0159000a.hld", "old");
  ASSERT_EQ(chown(box.Host("d/OUT/0159000a.hld").c_str(), 1, 1), 0);
  ASSERT_EQ(chmod(box.Host("d/OUT/0159000a.hld").c_str(), 0640), 0);
  ASSERT_EQ(ReplaceWhole("D:\\OUT\\0159000A.HLD", "new"), Replacement::kReplaced);
  const struct stat info = StatOf("d/OUT/0159000a.hld");
  EXPECT_EQ(info.st_uid, 1u);
  EXPECT_EQ(info.st_gid, 1u);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A file that was there before the run is no create: its owner stays.
TEST_F(DirOwnerTest, FileFoundKeepsItsOwner) {
  MakeOutbound(kNobody, kNobody, 02775);
  box.Write("d/OUT/0159000a.flo", "");
  ASSERT_EQ(chown(box.Host("d/OUT/0159000a.flo").c_str(), 1, 1), 0);
  WriteThrough("D:\\OUT\\0159000A.FLO", &TextFile::AppendOrCreate, {"a.zip\r\n"});
  WriteThrough("D:\\OUT\\0159000A.FLO", &TextFile::Rewrite);
  const struct stat info = StatOf("d/OUT/0159000a.flo");
  EXPECT_EQ(info.st_uid, 1u);
  EXPECT_EQ(info.st_gid, 1u);
}

}  // namespace
}  // namespace vask::platform::testing
