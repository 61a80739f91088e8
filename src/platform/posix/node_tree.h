// The outbound's own directories, which are never reached through a link.
#pragma once

#include <string>

namespace vask::platform {

// Where the node tree lies on the host; part of the LayerState. Names folded.
struct NodeTree {
  bool set = false;
  std::string parentHost;  // the host directory that holds the outbound
  std::string outbound;    // the outbound's own name
  std::string zonePrefix;  // what a zone directory's name starts with: the stem and a dot
};

// True for a host directory below the outbound, or for a zone directory beside
// it or one below that; false for the outbound itself and everything else.
bool InNodeTree(const NodeTree& tree, const std::string& hostDir);

}  // namespace vask::platform
