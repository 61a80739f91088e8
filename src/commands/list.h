// LIST: what waits in the outbound for whom, one line per node, as text or as JSON Lines.
#pragma once

#include <string>

#include "outbound/node_summary.h"
#include "run/end_run.h"
#include "run/run.h"

namespace vask {

// "2:5020/10.0: " and the node's items, separated by ", ".
std::string ListLine(const NodeSummary& node);
// One JSON object, no line end.
std::string ListJson(const NodeSummary& node);

RunOutcome ListNodes(Run& run);

}  // namespace vask
