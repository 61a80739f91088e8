// UNHOLD: the node's hold removed, so the mailer calls it again.
#pragma once

#include "run/run.h"

namespace vask {

void UnholdNode(Run& run);

}  // namespace vask
