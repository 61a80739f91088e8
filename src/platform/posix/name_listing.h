// What the name index keeps of one directory, as a type of the directory's record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

namespace vask::platform {

// The index holds only the names that FoldCase would change. Nearly every
// name of an outbound is in its folded spelling already (Vask and mailers
// write small letters): whether one exists, a stat of it tells, and the index
// stays nearly empty however big the directory. Of a folding it holds, it
// holds the folded spelling too when the directory has it: where DOS tools
// wrote the names, a lookup of the folded spelling then needs no stat that
// would miss. Names are hashed and compared by their folding.
struct FoldHash {
  size_t operator()(const std::string& name) const;
};
struct FoldEqual {
  bool operator()(const std::string& a, const std::string& b) const;
};
using FoldedNames = std::unordered_multiset<std::string, FoldHash, FoldEqual>;

// A directory's stamp: a change of any of it means its names changed.
struct DirStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t mtimeSec = 0;
  int64_t mtimeNsec = 0;
  int64_t ctimeSec = 0;
  int64_t ctimeNsec = 0;
  int64_t size = 0;  // tells roughly how many entries, on every local file system
  bool operator==(const DirStamp&) const = default;
};

// What the index keeps of one directory; its DirRecord holds it.
struct NameListing {
  DirStamp stamp;
  uint64_t clearedAt = 0;  // the index's Clear count it was made under
  uint64_t checkedIn = 0;  // the epoch that last read or took the stamp
  uint64_t checkedAt = 0;  // the call that did
  int watch = -1;          // none: the stamp tells of changes
  uint64_t usedIn = 0;     // the epoch that last asked for it
  size_t entries = 0;      // when it was read
  FoldedNames names;       // those that FoldCase changes, and their folded spellings
  // A bit for each last byte (UpperCp866, modulo 64) of the names ever held
  // since the read: a name whose own is not among them has no folding held,
  // which tells without hashing it.
  uint64_t lastBytes = 0;
};

}  // namespace vask::platform
