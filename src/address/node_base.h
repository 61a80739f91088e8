// The node's base path in the outbound, and the zone and point directories it needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/run.h"

namespace vask {

// Sets run.nodeBase for run.currentAddress; for a foreign zone it also turns
// run.settings.outboundDir into the zone directory. Creates missing zone and
// point directories, one level each.
void BuildNodeBase(Run& run);

}  // namespace vask
