// The state of a OneMoment: whether one is open, and what it saw of entries by their exact names.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

namespace vask::platform {

// Part of the LayerState. Outside a moment it keeps nothing.
class MomentState {
 public:
  bool IsOpen() const { return open_; }
  void Begin() { open_ = true; }
  void End() {
    open_ = false;
    seen_.clear();
  }

  // The entry `name` of host directory `dir` as the layer saw or made it; a link is never kept.
  void Saw(const std::string& dir, const std::string& name, const struct stat& info);
  // What this moment saw of the entry, or nullptr.
  const struct stat* SeenOf(const std::string& dir, const std::string& name) const;
  void Forget(const std::string& dir, const std::string& name);
  void Moved(const std::string& dir, const std::string& name, const std::string& toDir,
             const std::string& toName);

 private:
  struct Seen {
    std::string dir;
    std::string name;
    struct stat info;
  };
  Seen* Find(const std::string& dir, const std::string& name);

  bool open_ = false;
  std::vector<Seen> seen_;  // a node's few files
};

}  // namespace vask::platform
