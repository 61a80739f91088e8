// HOLD: the mailer calls the node no more for some hours (binkd's NodeBase.hld).
#include "commands/hold.h"

#include "address/node_names.h"
#include "outbound/binkd_records.h"
#include "platform/clock.h"
#include "run/file_services.h"
#include "support/console.h"
#include "support/time_text.h"

namespace vask {

std::optional<int> HoldHours(std::string_view text) {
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
  OpenToReplace(run, run.workFile, name);
  WriteChecked(run, run.workFile, HoldText(until), name);
  CloseChecked(run, run.workFile, name);
  PrintLine("Hold for address " + run.addressText + " until " + LocalMinuteText(until));
}

}  // namespace vask
