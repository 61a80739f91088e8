// HOLD: the mailer calls the node no more for some hours (binkd's NodeBase.hld).
#include "commands/hold.h"

#include "address/node_names.h"
#include "outbound/binkd_records.h"
#include "platform/clock.h"
#include "platform/replace_file.h"
#include "run/end_run.h"
#include "support/console.h"
#include "support/time_text.h"

namespace vask {

// Reads a number of hours and writes the hold file that lasts from now until those hours have
// passed. HoldNode takes the hours from run.state.holdHours without checking them again, and needs
// run.nodeBase set beforehand.
std::optional<int> HoldHours(std::string_view text) {
  // Five digits are enough for 87600 and keep the sum at 99999 at most, so it cannot overflow.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int hours = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    hours = hours * 10 + (c - '0');
  }
  if (hours < 1 || hours > kMaxHoldHours) return std::nullopt;
  return hours;
}

void HoldNode(Run& run) {
  const int64_t until = platform::UnixNow() + int64_t{run.state.holdHours} * 3600;
  const std::string name = run.nodeBase + kHoldExt;
  // Replaced whole: a failed write leaves the old hold, never an empty one that binkd ignores.
  switch (platform::ReplaceWhole(name, HoldText(until))) {
    case platform::Replacement::kReplaced:
      break;
    case platform::Replacement::kOpenFailed:
      EndRunNaming(run, ExitCode::FileFailure, "Can't open file " + name);
    case platform::Replacement::kWriteFailed:
    case platform::Replacement::kRenameFailed:
      EndRunNaming(run, ExitCode::FileFailure, "Can't write to file " + name);
  }
  PrintLine("Hold for address " + run.addressText + " until " + LocalMinuteText(until));
}

}  // namespace vask
