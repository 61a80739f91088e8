// Every node that has files of its own in the outbound, found as REST finds them, in address order.
#include "outbound/node_files.h"

#include <map>
#include <optional>
#include <tuple>

#include "address/address_text.h"
#include "address/outbound_name.h"
#include "outbound/node_dirs.h"
#include "run/file_services.h"
#include "support/dir_search.h"
#include "support/path.h"

namespace vask {

namespace {

using AddressKey = std::tuple<int16_t, int16_t, int16_t, int16_t>;

}  // namespace

bool KindOfName(std::string_view name, const Settings& settings, NodeFile& file) {
  const std::optional<NodeExtension> own = NodeFileOfName(name, settings.backupExt);
  if (!own) return false;
  file.kind = own->kind;
  file.flavour = own->flavour;
  return true;
}

std::vector<NodeFiles> CollectNodeFiles(Run& run, Scope scope, bool (*wanted)(NodeFileKind)) {
  // Keyed by the four numbers, so files of one address found in different directories gather in
  // one entry, and nodes sort by number: node 9 comes before node 10.
  std::map<AddressKey, NodeFiles> nodes;
  const FidoAddress target = run.currentAddress;
  ForEachNodeDir(run, [&](const std::string& dir) {
    DirSearch files(dir + "\\*.*", kMaskFiles);
    RequireReadable(run, files, dir);
    for (const platform::FoundEntry& entry : files) {
      NodeFile file{};
      // Only plain files: a FIFO of a flag's name would block the reading.
      const bool plain = (entry.attribute & platform::kArchive) != 0;
      if (entry.link || !plain || !KindOfName(entry.name, run.settings, file)) continue;
      // Asked only now because KindOfName has just set the kind.
      if (!wanted(file.kind)) continue;
      file.path = dir + "\\" + entry.name;
      FidoAddress address;
      std::string text;
      if (!DecodeOutboundName(run.settings, file.path, address, text)) continue;
      if (scope == Scope::TargetNode && !SameAddress(address, target)) continue;
      // The entry is created by its first accepted file, after every filter, so no node in the
      // result is without files.
      NodeFiles& node = nodes[{address.zone, address.net, address.node, address.point}];
      node.address = address;
      node.addressText = text;
      node.files.push_back(std::move(file));
    }
  });
  std::vector<NodeFiles> ordered;
  ordered.reserve(nodes.size());
  // The map is walked in key order, which gives the result its address order; the nodes are moved
  // out, as the map is not used again.
  for (auto& [key, node] : nodes) ordered.push_back(std::move(node));
  return ordered;
}

}  // namespace vask
