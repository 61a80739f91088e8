// KILL: the node's flow, netmail or request files deleted, each reported.
#include "outbound/kill.h"

#include <string>

#include "address/node_names.h"
#include "outbound/flow_file.h"
#include "run/file_services.h"
#include "support/console.h"

namespace vask {

void DeleteAndReport(Run& run, std::string_view name) {
  DeleteChecked(run, run.workFile, name);
  PrintLine("File " + std::string(name) + " deleted");
}

namespace {

std::string NetmailName(const Run& run) { return run.nodeBase + NetmailExt(run.settings.flavour); }

}  // namespace

void KillFiles(Run& run) {
  const RunState& st = run.state;
  if (st.killNetmail) {
    DeleteAndReport(run, NetmailName(run));
    return;
  }
  if (st.killRequest) {
    DeleteAndReport(run, run.nodeBase + kRequestExt);
    if (run.settings.recover) DeleteAndReport(run, run.nodeBase + run.settings.backupExt);
    if (!st.flavourGiven) return;
  }
  DeleteAndReport(run, FlowFileName(run));
}

}  // namespace vask
