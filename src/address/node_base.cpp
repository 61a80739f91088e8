// The node's base path in the outbound, and the zone and point directories it needs.
#include "address/node_base.h"

#include "address/hex.h"
#include "address/node_names.h"
#include "run/file_services.h"
#include "support/text.h"

namespace vask {

namespace {

std::string ZoneDirectory(const std::string& outbound, int16_t zone) {
  int p = LastPos('\\', outbound);
  std::string name = outbound.substr(static_cast<size_t>(p));
  name = name.substr(0, name.find('.'));
  return outbound.substr(0, static_cast<size_t>(p)) + name + ZoneDirExt(zone);
}

}  // namespace

void BuildNodeBase(Run& run) {
  const FidoAddress& a = run.currentAddress;
  Settings& s = run.settings;
  if (a.zone != s.defaultZone) {
    s.outboundDir = ZoneDirectory(s.outboundDir, a.zone);
    MakeDirIfMissing(run, s.outboundDir);
  }
  run.nodeBase = s.outboundDir + "\\" + HexWord(a.net) + HexWord(a.node);
  if (a.point != 0) {
    run.nodeBase += kPointDirExt;
    MakeDirIfMissing(run, run.nodeBase);
    run.nodeBase += "\\0000" + HexWord(a.point);
  }
}

}  // namespace vask
