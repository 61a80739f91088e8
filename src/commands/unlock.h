// UNLOCK: stale busy and call flags removed, those of a live holder kept.
#pragma once

#include <string>

#include "outbound/flag_holder.h"
#include "run/end_run.h"
#include "run/run.h"

namespace vask {

// binkd touches a flag it holds every 60 seconds.
inline constexpr int64_t kDeadHolderAge = 5 * 60;
// binkd's Debian kill-old-bsy: whatever is written in it.
inline constexpr int64_t kStaleAge = 12 * 3600;

// Why a flag is stale ("process 1234 not running", "13 h old"); empty when it is not.
std::string StaleReason(const FlagHolder& holder);
// Why a flag that is not stale stays ("process 1234 running", "45 s old"); a dead
// holder's flag with the minute it becomes stale ("..., removable after 14:38").
std::string KeptReason(const FlagHolder& holder);

// The first whole minute at which a dead holder's flag, unchanged, is stale.
int64_t DeadHolderRemovableAt(const FlagHolder& holder);

// The flags of the target or of every node; this is the one command that
// deletes flags it does not hold.
RunOutcome UnlockNodes(Run& run);

}  // namespace vask
