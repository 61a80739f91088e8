// Every node that has files of its own in the outbound, found as REST finds them, in address order.
#pragma once

#include <string>
#include <vector>

#include "address/node_names.h"
#include "run/run.h"

namespace vask {

struct NodeFile {
  NodeFileKind kind;
  char flavour;      // flow and netmail: c, d, f, h or i (".out" is f); otherwise 0
  std::string path;  // the DOS path: the directory searched and the name as stored
};

struct NodeFiles {
  FidoAddress address;
  std::string addressText;
  std::vector<NodeFile> files;  // as the searches delivered them
};

// A node's file of its own (NodeFileOfName). False for every other name.
bool KindOfName(std::string_view name, const Settings& settings, NodeFile& file);

// Links are passed over: a file of the outbound is never read through one.
// With Scope::TargetNode only the files of run.currentAddress; `wanted`
// keeps only the kinds a command looks at.
std::vector<NodeFiles> CollectNodeFiles(Run& run, Scope scope, bool (*wanted)(NodeFileKind));

}  // namespace vask
