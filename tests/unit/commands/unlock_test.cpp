// When a flag is stale, and what the report says of one that stays.
#include "commands/unlock.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

using platform::ProcessState;

// Checks when StaleReason calls a flag stale and what KeptReason says of one that stays. Each row
// fills a FlagHolder by hand, so no real process or file is needed. Both limits are exclusive: a
// dead holder's flag is kept at 300 seconds and stale at 301, and past 12 hours age alone is
// enough.
TEST(UnlockJudgement, StaleWhenTheHolderIsGoneOrTheFlagIsOld) {
  struct Row {
    const char* name;
    int64_t age;
    std::optional<long> pid;
    ProcessState state;
    const char* stale;
    const char* kept;
  } rows[] = {
      {"a live holder", 600, 1234, ProcessState::kRunning, "", "process 1234 running"},
      {"a live holder past 12 hours: the number may be reused", 13 * 3600, 1234,
       ProcessState::kRunning, "13 h old", ""},
      {"a dead holder past 5 minutes", 301, 1234, ProcessState::kGone, "process 1234 not running",
       ""},
      {"a dead holder at 5 minutes", 300, 1234, ProcessState::kGone, "",
       "process 1234 not running, 5 min old"},
      {"no number, young", 3600, std::nullopt, ProcessState::kUnknown, "", "60 min old"},
      {"no number, just past 12 hours", 12 * 3600 + 1, std::nullopt, ProcessState::kUnknown,
       "12 h old", ""},
      {"no number, at 12 hours", 12 * 3600, std::nullopt, ProcessState::kUnknown, "", "12 h old"},
      {"a number whose process can't be asked about", 3600, 1234, ProcessState::kUnknown, "",
       "60 min old"},
  };
  for (const Row& row : rows) {
    FlagHolder holder;
    holder.age = row.age;
    holder.pid = row.pid;
    holder.state = row.state;
    // An empty reason means that the flag stays.
    EXPECT_EQ(StaleReason(holder), row.stale) << row.name;
    // Rows for stale flags leave kept empty, and KeptReason isn't asked about them.
    if (*row.kept) {
      EXPECT_EQ(KeptReason(holder), row.kept) << row.name;
    }
  }
}

}  // namespace
}  // namespace vask
