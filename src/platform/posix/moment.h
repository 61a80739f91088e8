// The state of a OneMoment: whether one is open, and what it saw of entries by their exact names.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
    // The walk's next node is mostly in the same directory: its name is kept.
    if (dirs_.size() > kKeptDirs) dirs_.clear();
  }

  // The entry `name` of host directory `dir` as a stat showed it; a link is never kept.
  void Saw(const std::string& dir, const std::string& name, const struct stat& info);
  // A plain file that the layer has just made: 0666 less the process's umask,
  // read the first time a moment needs it, so a run without one never asks.
  void Made(const std::string& dir, const std::string& name);
  // The layer opened the file for writing: its size is no longer the one seen.
  void Writing(const std::string& dir, const std::string& name);
  // A look found no entry in `dir` in any spelling of `name`; it is kept
  // under the name a create would store.
  void SawNone(const std::string& dir, std::string_view name);
  // Whether the last look of this moment at the stored `name` found none; a
  // hint, since another process may have made it since.
  bool SawNoneOf(const std::string& dir, const std::string& name) const;
  // What this moment saw of the entry, or nullptr.
  const struct stat* SeenOf(const std::string& dir, const std::string& name) const;
  // The size a stat showed in this moment, unless the layer has written the file since.
  std::optional<uint64_t> SizeSeen(const std::string& dir, const std::string& name) const;
  void Forget(const std::string& dir, const std::string& name);
  void Moved(const std::string& dir, const std::string& name, const std::string& toDir,
             const std::string& toName);

 private:
  static constexpr size_t kKeptDirs = 8;
  struct Seen {
    size_t dir;  // in dirs_
    std::string name;
    struct stat info;
    bool sizeKnown;
    bool exists = true;
  };
  void Keep(const std::string& dir, const std::string& name, const struct stat& info,
            bool sizeKnown, bool exists = true);
  Seen* Find(const std::string& dir, const std::string& name);
  // The entry `name` of the directory at `dir` in dirs_, or nullptr.
  Seen* FindIn(size_t dir, const std::string& name);
  // Where dirs_ holds `dir`, or dirs_.size() when it doesn't.
  size_t DirOf(const std::string& dir) const;
  // Where dirs_ holds `dir`, which it does from now on.
  size_t DirSlot(const std::string& dir);

  bool open_ = false;
  std::optional<mode_t> newFileMode_;
  std::vector<std::string> dirs_;  // of the entries seen
  std::vector<Seen> seen_;         // a node's few files
};

}  // namespace vask::platform
