// HOLD: the mailer calls the node no more for some hours (binkd's NodeBase.hld).
#pragma once

#include <optional>
#include <string_view>

#include "run/run.h"

namespace vask {

inline constexpr int kMaxHoldHours = 87600;  // ten years

// The hours of a HOLD command line: decimal digits, 1 to 87600.
std::optional<int> HoldHours(std::string_view text);

// Writes NodeBase.hld for run.state.holdHours, replacing an earlier hold, and
// reports until when.
void HoldNode(Run& run);

}  // namespace vask
