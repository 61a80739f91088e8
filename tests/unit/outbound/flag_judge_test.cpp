// The busy log and LIST/UNLOCK judge a flag's holder alike: one look, one rule.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "outbound/flag_holder.h"
#include "sandbox.h"

namespace vask {
namespace {

using testing::Sandbox;

TEST(FlagJudge, TheLogSeesTheHolderAsLookAtFlagDoes) {
  const std::string pid = std::to_string(getpid());
  struct Row {
    const char* name;
    std::string bytes;
    bool fifo;
    bool named;  // a process is named in it
  } rows[] = {
      {"binkd's flag", pid + "\n", false, true},
      {"empty, as Vask writes its own", "", false, false},
      // A head cut at its limit may have lost the end of what was written.
      {"a number followed by blanks past the head", pid + "\n" + std::string(60, ' '), false,
       false},
      // Nobody's flag, and no age to tell.
      {"a FIFO is no plain file", "", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    box.MakeDir("d/out");
    if (row.fifo) {
      ASSERT_EQ(mkfifo(box.Host("d/out/01590043.bsy").c_str(), 0644), 0);
    } else {
      box.WriteFile("d/out/01590043.bsy", row.bytes);
    }
    const std::optional<FlagHolder> listed = LookAtFlag("D:\\OUT\\01590043.bsy");
    const LoggedFlag logged = LookAtFlagForLog("D:\\OUT\\01590043.bsy");
    EXPECT_EQ(logged.hostPath, box.Host("d/out/01590043.bsy"));
    ASSERT_EQ(logged.holder.has_value(), listed.has_value());
    if (!listed) {
      EXPECT_TRUE(row.fifo);
      continue;
    }
    EXPECT_EQ(listed->pid.has_value(), row.named);
    EXPECT_EQ(logged.holder->pid, listed->pid);
    EXPECT_EQ(logged.holder->state, listed->state);
    EXPECT_EQ(logged.holder->stamp, listed->stamp);
  }
}

}  // namespace
}  // namespace vask
