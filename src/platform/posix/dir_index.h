// Names of host directories by their folded spelling, so a lookup that ignores case needs no scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/io_error_code.h"
#include "platform/posix/dir_names.h"
#include "platform/posix/dir_watch.h"
#include "platform/posix/name_listing.h"
#include "platform/watch_scope.h"

namespace vask::platform {

// A watched directory's index is kept current by the arrivals the kernel
// reports, read once per epoch: a busy directory costs no rescan, and the
// layer's own changes no stamps. A name that another process removed may stay
// in it until a look finds it gone, so whatever it offers is looked at on the
// host before it counts. A big directory gets a watch once another
// process is seen changing it; after Watch, every directory in its scope does. Any other
// index is trusted while the directory's stamp (inode, mtime, ctime) is the
// one it was read under; a changed stamp means a rescan. The layer's own
// changes edit it in place and take the new stamp, so they cost no rescan.
// The stamp is checked at most once per epoch: each public call of the layer
// starts one, so a call sees every change made before it started; a OneMoment
// is one epoch. Before an own change the stamp is read once more unless this
// very call read it, so the new stamp never covers another process's change.
struct DirRecord;

// How the index reaches the host's directories: a directory's descriptor (-1,
// errno set, when it can't be opened) and its listing. Given by the layer's
// start, so the index stands below the calls that use it.
struct DirAccess {
  int (*handle)(DirRecord& dir) = nullptr;
  IoError (*list)(DirRecord& dir, DirNames& names) = nullptr;
};

class DirIndex {
 public:
  void Reach(DirAccess access) { host_ = access; }
  void NewEpoch() { ++epoch_; }
  // Each public call of the layer starts one, also inside an epoch of several calls.
  void NewCall() { ++call_; }
  // From now on every directory indexed in `scope` gets a watch where it can have one.
  void Watch(WatchScope scope) { watchScope_ = scope; }

  // The stored spellings in `dir` of every name that folds as `name` (FoldAlike),
  // in byte order; when there are any, the folded spelling itself is among them
  // if `dir` has it, and when there are none, only a stat tells of it. nullptr
  // when `dir` can't be indexed at all. Valid until the next call on the index.
  const std::vector<std::string>* Spellings(DirRecord& dir, const std::string& name);
  // As Spellings, but only from an index that is current without a look at
  // the host (watched, or checked in this epoch); nullptr otherwise.
  const std::vector<std::string>* KeptSpellings(DirRecord& dir, const std::string& name);
  // The names in `dir`, as ListDirectory gives them. Once every directory is
  // watched, one whose index must be read anyway is indexed from this listing.
  IoError List(DirRecord& dir, DirNames& names);

  // Call before the layer changes `dir`: an index that is stale already must
  // not take the stamp of the change, or it would hide another process's entry.
  void BeforeChange(DirRecord& dir);
  void Added(DirRecord& dir, const std::string& name);
  void Removed(DirRecord& dir, const std::string& name);
  // A look on the host has just found no `name` in `dir`, with no catching up
  // since: it leaves a watched index, which hears only of arrivals.
  void Gone(DirRecord& dir, const std::string& name);
  // A rename of the layer's own; one directory takes its new stamp once.
  void Moved(DirRecord& dir, const std::string& name, DirRecord& toDir, const std::string& toName);
  void Clear();
  // Short of descriptors: the watches' one is given back, and their indexes go
  // back to stamps, which their next use finds changed. False when none was open.
  bool EndWatches();

 private:
  DirAccess host_;
  using Stamp = DirStamp;
  using Listing = NameListing;

  bool ReadStamp(DirRecord& dir, Stamp& stamp);
  // Whether a directory indexed anew under `stamp` gets a watch from its start.
  bool WatchedFromStart(const Stamp& stamp) const;
  // `names` as the host lists them now, and the listing made of them.
  IoError Scan(DirRecord& dir, const Stamp& stamp, DirNames& names, Listing& listing);
  // A folded name goes in only where its folding is held already; a folding
  // held anew takes its folded spelling too, to be looked at, as nothing tells
  // whether the directory has it.
  static void Insert(Listing& listing, const std::string& name);
  // Whether `listing` may hold the folding of `name`.
  static bool MayHoldFolding(const Listing& listing, const std::string& name);
  static void Erase(Listing& listing, const std::string& name);
  // Applies what the watches reported, once per epoch.
  void CatchUp();
  // The listing of `dir` as the host has it now, or nullptr when it can't be read.
  Listing* Current(DirRecord& dir);
  // As Current; when the directory is read again, its names go into `names`,
  // and `scan` tells how the reading went.
  Listing* Current(DirRecord& dir, DirNames* names, std::optional<IoError>* scan);
  // Takes the directory's stamp after an own change; drops the index when it can't.
  void Restamp(DirRecord& dir, Listing& listing);
  // The listing of `dir`, or nullptr.
  Listing* Find(DirRecord& dir);
  void Drop(DirRecord& dir);
  // A watch for `dir`, or -1; the watch used longest ago makes room.
  int NewWatch(DirRecord& dir);

  uint64_t clears_ = 1;  // a listing made before the last Clear is none
  uint64_t epoch_ = 1;
  uint64_t call_ = 1;
  std::vector<std::string> spellings_;  // the answer of Spellings
  std::vector<size_t> unfoldedAt_;      // where a scan's listing has names that FoldCase changes
  DirWatch watch_;
  std::unordered_map<int, DirRecord*> watched_;  // watch: its directory
  uint64_t caughtUpIn_ = 0;
  std::optional<WatchScope> watchScope_;  // none: watches only for busy directories
};

}  // namespace vask::platform
