// The outbound's own directories, which are never reached through a link.
#pragma once

#include <string>

#include "platform/posix/node_tree_state.h"

namespace vask::platform {

// True for a host directory below the outbound, or for a zone directory beside
// it or one below that; false for the outbound itself and everything else.
bool InNodeTree(const NodeTree& tree, const std::string& hostDir);

}  // namespace vask::platform
