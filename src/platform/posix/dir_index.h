// Names of host directories by their folded spelling, so a lookup that ignores case needs no scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vask::platform {

// An index is trusted while the directory's stamp (inode, mtime, ctime) is the
// one it was read under; a changed stamp means a rescan. The layer's own
// changes edit it in place and take the new stamp, so they cost no rescan.
// The stamp is checked at most once per epoch: each public call of the layer
// starts one, so a call sees every change made before it started.
class DirIndex {
 public:
  void NewEpoch() { ++epoch_; }

  // The stored spellings of `folded` (FoldCase) in `dir`, in byte order; empty when none.
  // Valid until the next call on the index.
  const std::vector<std::string>& Variants(const std::string& dir, const std::string& folded);
  // As Variants, but nullptr when `dir` can't be indexed at all.
  const std::vector<std::string>* Spellings(const std::string& dir, const std::string& folded);

  // Call before the layer changes `dir`: an index that is stale already must
  // not take the stamp of the change, or it would hide another process's entry.
  void BeforeChange(const std::string& dir);
  void Added(const std::string& dir, const std::string& name);
  void Removed(const std::string& dir, const std::string& name);
  // A rename of the layer's own; one directory takes its new stamp once.
  void Moved(const std::string& dir, const std::string& name, const std::string& toDir,
             const std::string& toName);

 private:
  struct Stamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t mtimeSec = 0;
    int64_t mtimeNsec = 0;
    int64_t ctimeSec = 0;
    int64_t ctimeNsec = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Listing {
    Stamp stamp;
    uint64_t checkedIn = 0;  // the epoch that last read or took the stamp
    std::unordered_map<std::string, std::vector<std::string>> byFolded;
  };

  static bool ReadStamp(const std::string& dir, Stamp& stamp);
  // nullopt when the directory can't be read.
  static std::optional<Listing> Scan(const std::string& dir, const Stamp& stamp);
  static void Insert(Listing& listing, const std::string& name);
  static void Erase(Listing& listing, const std::string& name);
  // Takes the directory's stamp after an own change; drops the index when it can't.
  void Restamp(const std::string& dir, Listing& listing);
  // The listing of `dir`, or nullptr; most calls ask for the one asked for last.
  Listing* Find(const std::string& dir);
  void Drop(const std::string& dir);

  std::unordered_map<std::string, Listing> dirs_;
  Listing* last_ = nullptr;  // the listing of lastDir_; pointers into dirs_ stay valid until erased
  std::string lastDir_;
  uint64_t epoch_ = 1;
};

}  // namespace vask::platform
