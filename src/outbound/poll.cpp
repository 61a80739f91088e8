// POLL: the node's flow file made to exist.
#include "outbound/poll.h"

#include "outbound/flow_file.h"
#include "run/file_services.h"
#include "support/console.h"

namespace vask {

void CreatePoll(Run& run) {
  const std::string flow = FlowFileName(run);
  OpenAppendOrCreate(run, run.workFile, flow);
  CloseChecked(run, run.workFile, flow);
  PrintLine("Poll for address " + run.addressText + " created");
}

}  // namespace vask
