// A file replaced whole: by a temporary renamed over it, or not at all.
#include "platform/replace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/io_error.h"
#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

class ReplaceWholeTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    box.MakeDirs("d/OUT");
  }
  std::string OwnTemporary() const { return "vask-" + std::to_string(getpid()) + ".tmp"; }
  mode_t ModeOf(std::string_view rel) const {
    struct stat info;
    stat(box.Host(rel).c_str(), &info);
    return info.st_mode & 0777;
  }
};

TEST_F(ReplaceWholeTest, WhatHoldsTheNameDecides) {
  struct Row {
    const char* name;
    std::function<void()> setup;
    const char* dosPath;
    Replacement want;
    IoError pending;
    std::vector<std::string> names;  // in d/OUT afterwards
  };
  const Row rows[] = {
      {"an old file: replaced",
       [&] { box.Write("d/OUT/01590043.hld", "old"); },
       "D:\\OUT\\01590043.hld",
       Replacement::kReplaced,
       IoError::kNone,
       {"01590043.hld"}},
      {"none yet: made in lower case",
       [] {},
       "D:\\OUT\\01590043.HLD",
       Replacement::kReplaced,
       IoError::kNone,
       {"01590043.hld"}},
      {"stored in upper case: that spelling replaced",
       [&] { box.Write("d/OUT/01590043.HLD", "old"); },
       "D:\\out\\01590043.hld",
       Replacement::kReplaced,
       IoError::kNone,
       {"01590043.HLD"}},
      {"a leftover of this process's id: left alone, another name taken",
       [&] { box.Write("d/OUT/" + OwnTemporary(), "theirs"); },
       "D:\\OUT\\01590043.hld",
       Replacement::kReplaced,
       IoError::kNone,
       {"01590043.hld", OwnTemporary()}},
      {"a link: refused, the link kept",
       [&] { std::filesystem::create_symlink("elsewhere", box.Host("d/OUT/01590043.hld")); },
       "D:\\OUT\\01590043.hld",
       Replacement::kOpenFailed,
       kLinkHoldsName,
       {"01590043.hld"}},
      {"a FIFO: refused",
       [&] { mkfifo(box.Host("d/OUT/01590043.hld").c_str(), 0666); },
       "D:\\OUT\\01590043.hld",
       Replacement::kOpenFailed,
       IoError::kAccessDenied,
       {"01590043.hld"}},
      {"a directory: refused",
       [&] { box.MakeDirs("d/OUT/01590043.hld"); },
       "D:\\OUT\\01590043.hld",
       Replacement::kOpenFailed,
       IoError::kAccessDenied,
       {"01590043.hld"}},
      {"read-only: refused",
       [&] {
         box.Write("d/OUT/01590043.hld", "old");
         box.MakeReadOnly("d/OUT/01590043.hld");
       },
       "D:\\OUT\\01590043.hld",
       Replacement::kOpenFailed,
       IoError::kAccessDenied,
       {"01590043.hld"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(box.Host("d/OUT"));
    box.MakeDirs("d/OUT");
    Start(box.Env());
    row.setup();
    const int descriptors = OpenDescriptors();
    EXPECT_EQ(ReplaceWhole(row.dosPath, "new"), row.want);
    EXPECT_EQ(IoResult(), row.pending);
    EXPECT_EQ(box.Names("d/OUT"), row.names);
    ReleaseDirHandles();  // the directories' own, kept for the next call
    EXPECT_EQ(OpenDescriptors(), descriptors);
    if (row.want == Replacement::kReplaced) {
      EXPECT_EQ(box.Read("d/OUT/" + row.names.front()), "new");
    }
  }
}

// A reader of the old file keeps it whole; the new one gets its permissions.
TEST_F(ReplaceWholeTest, TheNewFileTakesTheNameAndTheOldOnesMode) {
  box.Write("d/OUT/01590043.hld", "old");
  chmod(box.Host("d/OUT/01590043.hld").c_str(), 0640);
  std::filesystem::create_hard_link(box.Host("d/OUT/01590043.hld"), box.Host("d/seen"));
  EXPECT_EQ(ReplaceWhole("D:\\OUT\\01590043.hld", "new"), Replacement::kReplaced);
  EXPECT_EQ(box.Read("d/seen"), "old");
  EXPECT_EQ(box.Read("d/OUT/01590043.hld"), "new");
  EXPECT_EQ(ModeOf("d/OUT/01590043.hld"), 0640u);
}

TEST_F(ReplaceWholeTest, AWriteThatFailsLeavesTheOldFileAndNoTemporary) {
  const struct {
    const char* name;
    std::optional<std::string> before;
  } rows[] = {{"an old file", "1999999999"}, {"none yet", std::nullopt}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(box.Host("d/OUT"));
    box.MakeDirs("d/OUT");
    Start(box.Env());
    if (row.before) box.Write("d/OUT/01590043.hld", *row.before);
    Replacement got;
    {
      const FileSizeLimit limit(4);
      got = ReplaceWhole("D:\\OUT\\01590043.hld", "2000000000");
    }
    EXPECT_EQ(got, Replacement::kWriteFailed);
    EXPECT_EQ(IoResult(), IoError::kWriteFault);
    if (row.before) {
      EXPECT_EQ(box.Names("d/OUT"), std::vector<std::string>{"01590043.hld"});
      EXPECT_EQ(box.Read("d/OUT/01590043.hld"), *row.before);
    } else {
      EXPECT_TRUE(box.Names("d/OUT").empty());
    }
  }
}

}  // namespace
}  // namespace vask::platform::testing
