// When a flag is stale, and what the report says of one that stays.
#include "commands/unlock.h"

#include <gtest/gtest.h>

#include <string>

#include "support/time_text.h"

namespace vask {
namespace {

using platform::ProcessState;

// A whole minute: 2026-12-25 12:00 UTC.
constexpr int64_t kNoon = 1798200000;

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
      {"a dead holder at 5 minutes: the minute it may go", 300, 1234, ProcessState::kGone, "",
       "process 1234 not running, 5 min old, removable after "},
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
    holder.stamp.mtimeSec = kNoon;
    EXPECT_EQ(StaleReason(holder), row.stale) << row.name;
    if (*row.kept) {
      // Only a dead holder's flag goes by the clock alone: its time follows the text.
      const bool timed = row.state == ProcessState::kGone;
      const std::string when = timed ? LocalClockText(DeadHolderRemovableAt(holder)) : "";
      EXPECT_EQ(KeptReason(holder), row.kept + when) << row.name;
    }
  }
}

// A dead holder's flag is stale once more than 5 minutes old; the report names the first
// whole minute from which that holds, never one a few seconds early.
TEST(UnlockJudgement, RemovableFromTheFirstWholeMinuteAfterTheLimit) {
  struct Row {
    const char* name;
    int64_t mtime;
    int64_t removable;
  } rows[] = {
      {"changed on a whole minute: the next one", kNoon, kNoon + 6 * 60},
      {"stale exactly on a whole minute", kNoon - 1, kNoon + 5 * 60},
      {"stale a second before a whole minute", kNoon - 2, kNoon + 5 * 60},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FlagHolder holder;
    holder.pid = 1234;
    holder.state = ProcessState::kGone;
    holder.stamp.mtimeSec = row.mtime;
    const int64_t at = DeadHolderRemovableAt(holder);
    EXPECT_EQ(at, row.removable);
    // Stale from that minute on, and not a minute earlier.
    holder.age = at - row.mtime;
    EXPECT_NE(StaleReason(holder), "");
    holder.age = at - 60 - row.mtime;
    EXPECT_EQ(StaleReason(holder), "");
  }
}

}  // namespace
}  // namespace vask
