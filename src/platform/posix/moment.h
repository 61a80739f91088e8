// The state of a OneMoment: whether one is open, and what it saw of entries by their exact names.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vask::platform {

struct DirRecord;

// Part of the LayerState. Outside a moment it keeps nothing.
class MomentState {
 public:
  bool IsOpen() const { return open_; }
  void Begin() { open_ = true; }
  void End() {
    open_ = false;
    seen_.clear();
    keys_.clear();
  }

  // The entry `name` of host directory `dir` as a stat showed it; a link is never kept.
  void Saw(const DirRecord& dir, const std::string& name, const struct stat& info);
  // A plain file that the layer has just made: 0666 less the process's umask,
  // read the first time a moment needs it, so a run without one never asks.
  void Made(const DirRecord& dir, const std::string& name);
  // The layer opened the file for writing: its size is no longer the one seen.
  void Writing(const DirRecord& dir, const std::string& name);
  // A look found no entry in `dir` in any spelling of `name`; it is kept
  // under the name a create would store.
  void SawNone(const DirRecord& dir, std::string_view name);
  // Whether the last look of this moment at the stored `name` found none; a
  // hint, since another process may have made it since.
  bool SawNoneOf(const DirRecord& dir, const std::string& name) const;
  // What this moment saw of the entry, or nullptr. Inline, as the search of
  // the few sightings: every lookup of the layer asks it first.
  const struct stat* SeenOf(const DirRecord& dir, const std::string& name) const {
    const Seen* seen = const_cast<MomentState*>(this)->Find(dir, name);
    return seen != nullptr && seen->exists ? &seen->info : nullptr;
  }
  // The size a stat showed in this moment, unless the layer has written the file since.
  std::optional<uint64_t> SizeSeen(const DirRecord& dir, const std::string& name) const;
  void Forget(const DirRecord& dir, const std::string& name);
  void Moved(const DirRecord& dir, const std::string& name, const DirRecord& toDir,
             const std::string& toName);

 private:
  struct Seen {
    // Made in place by emplace_back, which an aggregate allows only in some compilers.
    Seen(const DirRecord* in, const std::string& called, const struct stat& as, bool known,
         bool there)
        : dir(in), name(called), info(as), sizeKnown(known), exists(there) {}
    const DirRecord* dir;
    std::string name;
    struct stat info;
    bool sizeKnown;
    bool exists = true;
  };
  void Keep(const DirRecord& dir, const std::string& name, const struct stat& info, bool sizeKnown,
            bool exists = true);
  Seen* Find(const DirRecord& dir, const std::string& name) {
    return Find(KeyOf(dir, name), dir, name);
  }
  Seen* Find(uint64_t key, const DirRecord& dir, const std::string& name) {
    for (size_t at = 0; at < keys_.size(); ++at) {
      if (keys_[at] != key) continue;
      Seen& seen = seen_[at];
      if (seen.dir == &dir && seen.name == name) return &seen;
    }
    return nullptr;
  }
  // What tells one sighting from another at a glance: a mix of the directory,
  // the name's length and its last bytes, where a node's names differ.
  static uint64_t KeyOf(const DirRecord& dir, const std::string& name) {
    // A node's names differ mostly in their last letters (.bac, .bsy, .req).
    uint64_t tail = 0;
    const size_t size = name.size();
    if (size >= 8) {
      std::memcpy(&tail, name.data() + size - 8, 8);
    } else {
      for (const char c : name) tail = (tail << 8) | static_cast<unsigned char>(c);
    }
    const auto where = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&dir));
    return tail ^ (where * 0x9E3779B97F4A7C15u) ^ size;
  }

  bool open_ = false;
  std::optional<mode_t> newFileMode_;
  std::vector<Seen> seen_;      // a node's few files
  std::vector<uint64_t> keys_;  // KeyOf each of seen_, scanned before any name is compared
  std::string lowered_;         // what SawNone keeps: the name as a create would store it
};

}  // namespace vask::platform
