// POLL: the node's flow file made to exist.
#include "outbound/poll.h"

#include "outbound/flow_file.h"
#include "run/file_services.h"
#include "support/console.h"

namespace vask {

void CreatePoll(Run& run) {
  TouchFile(run, FlowFileName(run));
  PrintLine("Poll for address " + run.addressText + " created");
}

}  // namespace vask
