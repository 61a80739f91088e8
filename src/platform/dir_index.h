// Names of host directories by their folded spelling, so a lookup that ignores case needs no scan.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vask::host {

// An index is trusted while the directory's stamp (inode, mtime, ctime) is the
// one it was read under; a changed stamp means a rescan. The layer's own
// changes edit it in place and take the new stamp, so they cost no rescan.
class DirIndex {
 public:
  // The stored spellings of `folded` in `dir`, in byte order; empty when none.
  // Valid until the next call on the index.
  const std::vector<std::string>& Variants(const std::string& dir, const std::string& folded);

  // Call before the layer changes `dir`: an index that is stale already must
  // not take the stamp of the change, or it would hide another process's entry.
  void BeforeChange(const std::string& dir);
  void Added(const std::string& dir, const std::string& name);
  void Removed(const std::string& dir, const std::string& name);

  // The next look at `dir` reads it afresh.
  void Forget(const std::string& dir);
  void Clear();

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
    std::unordered_map<std::string, std::vector<std::string>> byFolded;
  };

  static bool ReadStamp(const std::string& dir, Stamp& stamp);
  static Listing Scan(const std::string& dir, const Stamp& stamp);
  // Takes the directory's stamp after an own change; drops the index when it can't.
  void Restamp(const std::string& dir, Listing& listing);

  std::unordered_map<std::string, Listing> dirs_;
};

}  // namespace vask::host
