// Looking at others' files without following links or blocking, and deleting only the file judged.
#include "platform/file_look.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

// Pairs a look with a later delete: LookAtFile returns a bounded head, size, time and stamp, and
// EraseIfUnchanged removes the file just while that stamp still fits. Tests build files in the
// sandbox by host path and ask for them by DOS path, with d/out ready under drive D. Failed looks
// answer in their own error field, so tests check separately that IoResult stays 0.
class FileLookTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    box.MakeDirs("d/out");
  }
};

TEST_F(FileLookTest, ReadsTheHeadOnlyAndTellsSizeAndTime) {
  const struct {
    const char* name;
    std::string content;
    std::string head;  // of 32 bytes asked for
  } rows[] = {
      {"a big file", std::string(100000, '7'), std::string(32, '7')},
      {"an empty flag", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    box.Write("d/out/01590043.bsy", row.content);
    const FileLook look = LookAtFile("D:\\OUT\\01590043.BSY", 32);
    ASSERT_EQ(look.error, IoError::kNone);
    EXPECT_EQ(look.head, row.head);
    EXPECT_EQ(look.size, row.content.size());
    EXPECT_NEAR(static_cast<double>(look.stamp.mtimeSec), static_cast<double>(time(nullptr)), 5);
    EXPECT_EQ(IoResult(), IoError::kNone);
  }
}

TEST_F(FileLookTest, NoLinkNoFifoNoDirectoryIsLookedInto) {
  box.Write("c/secret", "key");
  box.Write("d/inside", "key");
  symlink(box.Host("c/secret").c_str(), box.Host("d/out/out-of-drive.try").c_str());
  symlink(box.Host("d/inside").c_str(), box.Host("d/out/link.try").c_str());
  mkfifo(box.Host("d/out/fifo.bsy").c_str(), 0644);
  box.MakeDirs("d/out/dir.hld");
  struct Row {
    const char* path;
    IoError want;
  } rows[] = {{"D:\\out\\out-of-drive.try", IoError::kFileNotFound},
              {"D:\\out\\link.try", IoError::kPathNotFound},
              {"D:\\out\\fifo.bsy", IoError::kAccessDenied},
              {"D:\\out\\dir.hld", IoError::kAccessDenied},
              {"D:\\out\\gone.bsy", IoError::kFileNotFound}};
  for (const Row& row : rows) {
    const FileLook look = LookAtFile(row.path, 64);
    EXPECT_EQ(look.error, row.want) << row.path;
    EXPECT_EQ(look.head, "") << row.path;
  }
  EXPECT_EQ(IoResult(), IoError::kNone);
}

// A run looks at every flag and netmail packet of the outbound: each look
// gives its descriptor back, however it ended.
TEST_F(FileLookTest, ALookLeavesNoDescriptorOpen) {
  box.Write("d/out/01590043.bsy", "1234\n");
  box.Write("d/out/01590043.out", std::string(100, 'p'));
  mkfifo(box.Host("d/out/fifo.bsy").c_str(), 0644);
  const struct {
    const char* name;
    const char* path;
    size_t headBytes;
  } rows[] = {
      {"a flag read for its head", "D:\\OUT\\01590043.BSY", 32},
      {"a packet sized only", "D:\\OUT\\01590043.OUT", 0},
      {"a FIFO refused once open", "D:\\OUT\\FIFO.BSY", 32},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    LookAtFile(row.path, row.headBytes);  // the directory's descriptor is kept
    const int before = OpenDescriptors();
    for (int i = 0; i < 20; ++i) LookAtFile(row.path, row.headBytes);
    EXPECT_EQ(OpenDescriptors(), before);
  }
}

TEST_F(FileLookTest, ErasesTheFileJudgedAndNothingElse) {
  box.Write("d/out/01590043.bsy", "1234\n");
  const FileLook judged = LookAtFile("D:\\OUT\\01590043.bsy", 32);

  // Re-created under the same name: another inode.
  std::filesystem::remove(box.Host("d/out/01590043.bsy"));
  box.Write("d/out/keep-inode", "");  // the freed inode must not come back by chance
  box.Write("d/out/01590043.bsy", "5678\n");
  EXPECT_EQ(EraseIfUnchanged("D:\\OUT\\01590043.bsy", judged.stamp), JudgedErase::Changed);
  EXPECT_EQ(box.Read("d/out/01590043.bsy"), "5678\n");

  // Touched by its holder: the same file, changed since.
  const FileLook second = LookAtFile("D:\\OUT\\01590043.bsy", 32);
  timespec times[2] = {{0, UTIME_NOW}, {second.stamp.mtimeSec + 7, 0}};
  utimensat(AT_FDCWD, box.Host("d/out/01590043.bsy").c_str(), times, 0);
  EXPECT_EQ(EraseIfUnchanged("D:\\OUT\\01590043.bsy", second.stamp), JudgedErase::Changed);
  EXPECT_TRUE(box.Exists("d/out/01590043.bsy"));

  const FileLook third = LookAtFile("D:\\OUT\\01590043.bsy", 32);
  EXPECT_EQ(EraseIfUnchanged("D:\\OUT\\01590043.bsy", third.stamp), JudgedErase::Erased);
  EXPECT_FALSE(box.Exists("d/out/01590043.bsy"));
  EXPECT_EQ(EraseIfUnchanged("D:\\OUT\\01590043.bsy", third.stamp), JudgedErase::Gone);
  EXPECT_EQ(IoResult(), IoError::kNone);
}

TEST_F(FileLookTest, ReadOnlyFlagIsRefusedAndStays) {
  box.Write("d/out/01590043.bsy", "");
  box.MakeReadOnly("d/out/01590043.bsy");
  const FileLook judged = LookAtFile("D:\\OUT\\01590043.bsy", 32);
  EXPECT_EQ(EraseIfUnchanged("D:\\OUT\\01590043.bsy", judged.stamp), JudgedErase::Failed);
  EXPECT_EQ(IoResult(), IoError::kAccessDenied);
  EXPECT_TRUE(box.Exists("d/out/01590043.bsy"));
}

TEST_F(FileLookTest, AttachedFileTakesDosAndHostPaths) {
  box.MakeDirs("c/files/dir");
  box.Write("c/files/a.bin", "12345");
  struct Row {
    std::string path;
    std::optional<uint64_t> want;
  } rows[] = {{"C:\\FILES\\A.BIN", 5},
              {box.Host("c/files/a.bin"), 5},
              {"C:\\files\\none.bin", std::nullopt},
              {"C:\\files\\dir", std::nullopt},
              {"/nowhere/mapped", std::nullopt}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const std::optional<AttachedFile> attached = LookAtAttached(row.path, std::nullopt);
    EXPECT_EQ(attached.has_value(), row.want.has_value());
    if (attached && row.want) {
      EXPECT_EQ(attached->size, *row.want);
    }
  }
  EXPECT_EQ(IoResult(), IoError::kNone);
}

// The mailer reads as the kernel lets its user: the owner's bits alone for
// its own file, even where others may read; the group's for its group.
TEST_F(FileLookTest, AttachedFileIsJudgedForTheMailersUser) {
  box.MakeDirs("c/files");
  box.Write("c/files/a.bin", "12345");
  // Root would read its own file whatever the mode: the file is nobody's then.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(box.Host("c/files/a.bin").c_str(), 65534, 65534), 0);
  }
  struct stat info;
  ASSERT_EQ(stat(box.Host("c/files/a.bin").c_str(), &info), 0);
  const uint32_t uid = info.st_uid;
  const uint32_t gid = info.st_gid;
  const uint32_t other = 54321;
  const struct {
    const char* name;
    mode_t mode;
    DirOwnerId mailer;
    OwnerRead want;
  } rows[] = {
      {"its own file", 0600, {uid, other}, OwnerRead::kMay},
      {"its own file, others may read", 0044, {uid, gid}, OwnerRead::kMayNot},
      {"its group's file", 0640, {other, gid}, OwnerRead::kMay},
      {"its group's file, others may read", 0604, {other, gid}, OwnerRead::kMayNot},
      {"another's file, others may read", 0604, {other, other}, OwnerRead::kMay},
      {"another's file, the group may read", 0640, {other, other}, OwnerRead::kMayNot},
      {"root reads all", 0000, {0, 0}, OwnerRead::kMay},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(chmod(box.Host("c/files/a.bin").c_str(), row.mode), 0);
    const std::optional<AttachedFile> attached = LookAtAttached("C:\\files\\a.bin", row.mailer);
    ASSERT_TRUE(attached.has_value());
    EXPECT_EQ(attached->read, row.want);
    EXPECT_EQ(attached->size, 5u);
  }
  EXPECT_EQ(IoResult(), IoError::kNone);
}

TEST_F(FileLookTest, OwnerOfDirIsTheOutboundsOwner) {
  box.Write("d/out/01590043.flo", "");
  const std::optional<DirOwnerId> owner = OwnerOfDir("D:\\OUT");
  ASSERT_TRUE(owner.has_value());
  EXPECT_EQ(owner->uid, geteuid());
  EXPECT_EQ(owner->gid, getegid());
  EXPECT_FALSE(OwnerOfDir("D:\\OUT\\01590043.FLO").has_value());
  EXPECT_FALSE(OwnerOfDir("D:\\NONE").has_value());
  EXPECT_EQ(IoResult(), IoError::kNone);
}

// The file as a mailer must open it: the stored case, every link resolved
// beneath the drive, nothing out of it.
TEST_F(FileLookTest, AttachedHostPathResolvesLinksBeneathTheDrive) {
  box.MakeDirs("c/files");
  box.MakeDirs("c/store");
  box.Write("c/files/a.bin", "a");
  box.Write("c/store/b.bin", "b");
  box.Write("d/x.bin", "x");
  std::filesystem::create_directory_symlink("../store", box.Host("c/files/via"));
  std::filesystem::create_symlink(box.Host("c/store/b.bin"), box.Host("c/files/l.bin"));
  std::filesystem::create_symlink(box.Host("d/x.bin"), box.Host("c/files/out.bin"));
  struct Row {
    const char* name;
    std::string path;
    std::optional<std::string> want;
  } rows[] = {
      {"in the case stored", "C:\\FILES\\A.BIN", box.Host("c/files/a.bin")},
      {"through a directory link", "C:\\files\\via\\B.bin", box.Host("c/store/b.bin")},
      {"the file's own absolute link", "C:\\files\\l.bin", box.Host("c/store/b.bin")},
      {"a link out of the drive", "C:\\files\\out.bin", std::nullopt},
      {"no such file", "C:\\files\\none.bin", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(AttachedHostPath(row.path), row.want);
    EXPECT_EQ(IoResult(), IoError::kNone);
  }
}

}  // namespace
}  // namespace vask::platform::testing
