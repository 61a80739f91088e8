// The node's base path in the outbound, and the zone and point directories it needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/run.h"

namespace vask {

// Upper-case hex digits, at least four. A negative value gives the four
// digits of its 16-bit two's complement.
std::string HexWord(int16_t value);

// 1-based position of the last `c` in `text`, 0 when there is none.
int LastPos(char c, std::string_view text);

// Sets run.nodeBase for run.currentAddress; for a foreign zone it also turns
// run.settings.outboundDir into the zone directory. Creates missing zone and
// point directories, one level each.
void BuildNodeBase(Run& run);

}  // namespace vask
