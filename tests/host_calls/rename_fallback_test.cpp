// The no-replace rename on a file system that refuses RENAME_NOREPLACE: link, then unlink; and
// the busy flag on one that makes no unnamed file either: a temporary of the run's own, renamed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host_calls.h"
#include "platform/host.h"
#include "platform/io_error_print.h"
#include "sandbox.h"

namespace vask {
namespace {

using testing::Sandbox;
using testing::host_calls::Armed;
using testing::host_calls::HookScope;

constexpr const char* kConfig = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n";

// What a file system without the flag answers (vfat before it learnt it answers EINVAL).
void WithoutNoReplace(int answer) {
  Armed().renameat2 = [answer](const char*, const char*, unsigned flags) {
    return (flags & RENAME_NOREPLACE) ? answer : 0;
  };
}

// What a file system without unnamed files answers to O_TMPFILE.
void WithoutUnnamedFiles(int answer) {
  Armed().openat = [answer](const char*, int flags) {
    return (flags & O_TMPFILE) == O_TMPFILE ? answer : 0;
  };
}

std::string Temporary(const char* base) { return base + ("." + std::to_string(getpid())) + "-new"; }

// The unlink of `name` fails once with `error`, as in a sticky directory of another owner.
void UnlinkFailsOnce(std::string name, int error) {
  Armed().unlinkat = [name, error, done = false](const char* unlinked) mutable {
    if (done || name != unlinked) return 0;
    done = true;
    return error;
  };
}

std::vector<std::string> Names(const Sandbox& box, std::string_view rel) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(box.Host(rel))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RenameFallback, KeepsTheNoReplaceGuarantee) {
  struct Row {
    const char* name;
    int answer;               // to the flag
    const char* held;         // an entry of the new name before the rename, or nullptr
    const char* unlinkFails;  // the old name's unlink fails once, or nullptr
    platform::IoError result;
    std::vector<std::string> names;  // of d/out afterwards
  };
  const Row rows[] = {
      {"EINVAL: renamed", EINVAL, nullptr, nullptr, platform::IoError::kNone, {"01590043.bsy"}},
      {"ENOSYS: renamed", ENOSYS, nullptr, nullptr, platform::IoError::kNone, {"01590043.bsy"}},
      {"an existing flag is kept",
       EINVAL,
       "01590043.bsy",
       nullptr,
       platform::IoError::kAccessDenied,
       {"01590043.$$$", "01590043.bsy"}},
      {"a failed unlink takes the new link back",
       EINVAL,
       nullptr,
       "01590043.$$$",
       platform::IoError::kAccessDenied,
       {"01590043.$$$"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    Sandbox box;
    box.WriteFile("d/out/01590043.$$$", "mine");
    if (row.held) box.WriteFile(std::string("d/out/") + row.held, "theirs");
    WithoutNoReplace(row.answer);
    if (row.unlinkFails) UnlinkFailsOnce(row.unlinkFails, EPERM);
    platform::Rename("D:\\OUT\\01590043.$$$", "D:\\OUT\\01590043.BSY");
    EXPECT_EQ(platform::IoResult(), row.result);
    EXPECT_EQ(Names(box, "d/out"), row.names);
    if (row.held) {
      EXPECT_EQ(box.ReadFile("d/out/01590043.bsy"), "theirs");
    }
  }
}

TEST(RenameFallback, WholeRunsTakeAndGiveBackTheFlag) {
  struct Row {
    const char* name;
    bool unlinkFails;  // the temporary's unlink fails once
    const char* held;
    int code;
    const char* stdout;
    std::vector<std::string> names;
  };
  const Row rows[] = {
      {"poll", false, nullptr, 0, "Poll for address 2:345/67.0 created\r\n", {"01590043.flo"}},
      {"poll while the mailer holds the flag",
       false,
       "01590043.bsy",
       5,
       "Busy flag for node 2:345/67.0 exist.\r\n",
       {"01590043.bsy"}},
      {"poll whose unlink of the temporary file fails",
       true,
       nullptr,
       5,
       "Busy flag for node 2:345/67.0 exist.\r\n",
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    Sandbox box;
    box.WriteFile("c/work/vask.cfg", kConfig);
    box.MakeDir("d/out");
    if (row.held) box.WriteFile(std::string("d/out/") + row.held, "");
    WithoutUnnamedFiles(EOPNOTSUPP);
    WithoutNoReplace(EINVAL);
    if (row.unlinkFails) UnlinkFailsOnce(Temporary("01590043"), EPERM);
    EXPECT_EQ(box.RunVask({"poll", "2:345/67"}), row.code);
    const std::string& out = box.Output();
    EXPECT_TRUE(out.ends_with(row.stdout)) << out;
    EXPECT_EQ(Names(box, "d/out"), row.names);
  }
}

// Each answer of a file system without unnamed files: the flag is made through a temporary of
// this run's own, which never stays, and the unnamed file is asked for once per run.
TEST(RenameFallback, AFlagWithoutUnnamedFilesLeavesNoTemporary) {
  struct Row {
    const char* name;
    int answer;
  };
  const Row rows[] = {{"EOPNOTSUPP", EOPNOTSUPP}, {"EISDIR", EISDIR}, {"EINVAL", EINVAL}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    Sandbox box;
    box.WriteFile("c/work/vask.cfg", "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nRECOVER YES\r\n");
    box.WriteFile("d/out/01590043.bac", "a\r\n");
    box.WriteFile("d/out/01590044.bac", "b\r\n");
    int asked = 0;
    Armed().openat = [&](const char*, int flags) {
      if ((flags & O_TMPFILE) != O_TMPFILE) return 0;
      ++asked;
      return row.answer;
    };
    std::vector<std::string> renamed;
    Armed().renameat2 = [&](const char* from, const char*, unsigned) {
      renamed.emplace_back(from);
      return 0;
    };
    EXPECT_EQ(box.RunVask({"rest"}), 0) << box.Output();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(renamed, (std::vector<std::string>{Temporary("01590043"), Temporary("01590044")}));
    EXPECT_EQ(Names(box, "d/out"), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace vask
