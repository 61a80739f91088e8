// The no-replace rename on a file system that refuses RENAME_NOREPLACE: link, then unlink.
#include <gtest/gtest.h>
#include <linux/fs.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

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
    const char* unlinkFails;
    const char* held;
    int code;
    const char* stdout;
    std::vector<std::string> names;
  };
  const Row rows[] = {
      {"poll", nullptr, nullptr, 0, "Poll for address 2:345/67.0 created\r\n", {"01590043.flo"}},
      {"poll while the mailer holds the flag",
       nullptr,
       "01590043.bsy",
       5,
       "Busy flag for node 2:345/67.0 exist.\r\n",
       {"01590043.bsy"}},
      {"poll whose unlink of the temporary file fails",
       "01590043.$$$",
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
    WithoutNoReplace(EINVAL);
    if (row.unlinkFails) UnlinkFailsOnce(row.unlinkFails, EPERM);
    EXPECT_EQ(box.RunVask({"poll", "2:345/67"}), row.code);
    const std::string& out = box.Output();
    EXPECT_TRUE(out.ends_with(row.stdout)) << out;
    EXPECT_EQ(Names(box, "d/out"), row.names);
  }
}

}  // namespace
}  // namespace vask
