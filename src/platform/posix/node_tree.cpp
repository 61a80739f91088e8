// Which host directories belong to the outbound, so a link there is never followed.
#include "platform/posix/node_tree.h"

#include <string_view>

#include "platform/dos/case_fold.h"

namespace vask::platform {

bool InNodeTree(const NodeTree& tree, const std::string& hostDir) {
  if (!tree.set) return false;
  std::string_view parent = tree.parentHost;
  if (parent == "/") parent = {};
  const std::string_view dir = hostDir;
  if (!dir.starts_with(parent) || dir.size() <= parent.size() + 1 || dir[parent.size()] != '/') {
    return false;
  }
  const std::string_view rest = dir.substr(parent.size() + 1);
  const size_t slash = rest.find('/');
  const std::string first = FoldCase(rest.substr(0, slash));
  if (first == tree.outbound) return slash != std::string_view::npos;
  return first.starts_with(tree.zonePrefix);
}

}  // namespace vask::platform
