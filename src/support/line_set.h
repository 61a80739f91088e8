// Lines, each counted once: looked through while they are few, hashed once they are many.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vask {

// A node's request file and backup hold a few lines; a merge looks every line
// up in the other file. Few lines are compared one by one in room that the
// next merge uses again; past kFew they go into a hash set, so a merge stays
// linear in its files.
class LineSet {
 public:
  bool Contains(const std::string& line) const;
  void Insert(std::string_view line);
  // Empty again; the room of the lines stays for the next ones.
  void Clear();

 private:
  static constexpr size_t kFew = 16;
  std::vector<std::string> few_;  // the first used_ hold lines, the rest is room
  size_t used_ = 0;
  std::unordered_set<std::string> many_;  // once it holds the lines, few_ holds none
};

}  // namespace vask
