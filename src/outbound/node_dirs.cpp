// The directories of the outbound that hold node files: main, zone and point directories.
#include "outbound/node_dirs.h"

#include "address/node_names.h"
#include "run/file_services.h"
#include "support/path.h"
#include "support/text.h"

namespace vask {

namespace {

void VisitZone(Run& run, const std::string& zoneDir,
               const std::function<void(const std::string&)>& visit) {
  DirSearch points(zoneDir + EveryNodeNamed(kPointDirExt), kMaskDirectories);
  RequireReadable(run, points, zoneDir);
  for (const platform::FoundEntry& point : points) {
    // Another user's link in place of a point directory could lead anywhere.
    if (point.link || (point.attribute & platform::kDirectory) == 0) continue;
    visit(zoneDir + "\\" + point.name);
  }
  visit(zoneDir);
}

}  // namespace

void ForEachNodeDir(Run& run, const std::function<void(const std::string& dir)>& visit) {
  // Whole: a cut name would walk another outbound's zone directories.
  PathParts outbound = SplitPath(run.settings.outboundDir, PathLimits::Whole);
  DirSearch zones(outbound.dir + outbound.name + ".*", kMaskDirectories);
  RequireReadable(run, zones, outbound.dir);
  for (const platform::FoundEntry& zone : zones) {
    // The configured outbound may be a link; a zone directory may not.
    if (zone.link && UpcaseText(zone.name) != UpcaseText(outbound.name + outbound.ext)) continue;
    VisitZone(run, outbound.dir + zone.name, visit);
  }
}

}  // namespace vask
