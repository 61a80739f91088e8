// The node that the host-call runs of REST and BACK work on, and the configuration that allows
// them.
#pragma once

#include <string>

#include "sandbox.h"

namespace vask::testing::host_calls {

inline constexpr const char* kRecoverConfig =
    "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nRECOVER YES\r\n";
inline constexpr const char* kNode = "d/out/01590043";

// The configuration, the node's failed transfer (a .z line that is no mail)
// and its flow file: REST restores the node's request from its backup.
inline void WriteFailedNode(const Sandbox& box) {
  box.WriteFile("c/work/vask.cfg", kRecoverConfig);
  box.WriteFile(std::string(kNode) + ".z", "readme.txt 1\r\n");
  box.WriteFile(std::string(kNode) + ".flo", "");
}

}  // namespace vask::testing::host_calls
