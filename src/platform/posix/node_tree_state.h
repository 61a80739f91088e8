// Where the outbound's own directories lie on the host, as a type of the layer's state.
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

}  // namespace vask::platform
