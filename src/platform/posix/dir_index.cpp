// Per-directory index of names by their code page 866 folding, checked against the stamp.
#include "platform/posix/dir_index.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/dos/ascii_words.h"
#include "platform/dos/case_fold.h"
#include "platform/posix/dir_record.h"

namespace vask::platform {

namespace {

// The capitals of eight bytes: an ASCII word's by its bits, any other word's by
// UpperCp866. Names that fold alike give the same words.
uint64_t Raised(uint64_t word) {
  if (ascii_words::IsAscii(word)) return ascii_words::Raised(word);
  uint64_t upper = 0;
  for (size_t i = 0; i < 8; ++i) {
    const auto byte = static_cast<char>(word >> (8 * i));
    upper |= uint64_t{static_cast<unsigned char>(UpperCp866(byte))} << (8 * i);
  }
  return upper;
}

}  // namespace

size_t FoldHash::operator()(const std::string& name) const {
  const size_t size = name.size();
  uint64_t hash = 14695981039346656037u ^ size;
  const auto mix = [&hash](uint64_t word) {
    hash = (hash ^ Raised(word)) * 1099511628211u;
    hash ^= hash >> 29;
  };
  if (size < 8) {
    uint64_t word = 0;
    for (size_t i = 0; i < size; ++i)
      word |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    if (size != 0) mix(word);
    return static_cast<size_t>(hash);
  }
  // Whole words, the last one overlapping the one before: the size tells where.
  for (size_t at = 0; at + 8 < size; at += 8) mix(ascii_words::Load(name.data() + at));
  mix(ascii_words::Load(name.data() + size - 8));
  return static_cast<size_t>(hash);
}

bool FoldEqual::operator()(const std::string& a, const std::string& b) const {
  return FoldAlike(a, b);
}

const std::vector<std::string>* DirIndex::Spellings(DirRecord& dir, const std::string& name) {
  static const std::vector<std::string> kNone;
  Listing* listing = Current(dir);
  if (listing == nullptr) return nullptr;
  if (!MayHoldFolding(*listing, name)) return &kNone;
  const auto [first, last] = listing->names.equal_range(name);
  if (first == last) return &kNone;
  spellings_.assign(first, last);
  if (spellings_.size() > 1) std::sort(spellings_.begin(), spellings_.end());
  return &spellings_;
}

const std::vector<std::string>* DirIndex::KeptSpellings(DirRecord& dir, const std::string& name) {
  const Listing* listing = Find(dir);
  if (listing == nullptr || (listing->watch < 0 && listing->checkedIn != epoch_)) return nullptr;
  return Spellings(dir, name);
}

IoError DirIndex::List(DirRecord& dir, DirNames& names) {
  // Only a walk asks for the index of nearly every directory it lists.
  std::optional<IoError> scan;
  if (watchScope_) Current(dir, &names, &scan);
  if (scan) return *scan;
  // Indexed already, or no directory to index: the plain listing.
  return host_.list(dir, names);
}

DirIndex::Listing* DirIndex::Current(DirRecord& dir) {
  // Nearly every ask finds the listing current already, watched and caught up
  // or checked in this epoch: that answer takes no frame of the full one.
  Listing* listing = Find(dir);
  if (listing != nullptr &&
      (listing->watch >= 0 ? caughtUpIn_ == epoch_ : listing->checkedIn == epoch_)) {
    listing->usedIn = epoch_;
    return listing;
  }
  return Current(dir, nullptr, nullptr);
}

DirIndex::Listing* DirIndex::Current(DirRecord& dir, DirNames* names,
                                     std::optional<IoError>* scan) {
  // The reports are news for watched indexes only: a directory that is left
  // to its stamp, or read now, makes no read of them.
  Listing* listing = Find(dir);
  if (listing != nullptr && listing->watch >= 0 && caughtUpIn_ != epoch_) {
    CatchUp();
    listing = Find(dir);
  }
  if (listing != nullptr && (listing->watch >= 0 || listing->checkedIn == epoch_)) {
    listing->usedIn = epoch_;
    return listing;
  }
  Stamp stamp;
  if (!ReadStamp(dir, stamp)) {
    if (listing != nullptr) Drop(dir);
    return nullptr;
  }
  if (listing != nullptr && listing->stamp == stamp) {
    listing->checkedIn = epoch_;
    listing->checkedAt = call_;
    return listing;
  }
  // A watch costs the process milliseconds at its end, so a short run watches
  // only a big directory that another process is seen changing.
  constexpr size_t kBusyEntries = 256;
  const bool busy = listing != nullptr && listing->entries >= kBusyEntries;
  if (listing != nullptr) Drop(dir);
  // Watched before the scan, so no change made during it goes unreported.
  int watch = WatchedFromStart(stamp) || busy ? NewWatch(dir) : -1;
  DirNames own;
  Listing scanned;
  const IoError error = Scan(dir, stamp, names ? *names : own, scanned);
  if (scan != nullptr) *scan = error;
  // Short of descriptors, the scan may have ended the watches.
  if (!watch_.Open()) watch = -1;
  if (error != IoError::kNone) {
    if (watch >= 0) watch_.Unwatch(watch);
    return nullptr;
  }
  scanned.watch = watch;
  scanned.checkedIn = scanned.usedIn = epoch_;
  scanned.checkedAt = call_;
  scanned.clearedAt = clears_;
  if (watch >= 0) watched_.emplace(watch, &dir);
  dir.listing = std::move(scanned);
  return &*dir.listing;
}

bool DirIndex::WatchedFromStart(const Stamp& stamp) const {
  // Below this, a directory on tmpfs, Btrfs or XFS holds a few dozen entries
  // at most: a point's few nodes cost less in stamps than a watch's share of
  // the wait at the process's end. ext4 tells whole blocks: there every
  // directory counts as big.
  constexpr int64_t kSmallDirSize = 512;
  if (!watchScope_) return false;
  return *watchScope_ == WatchScope::kEveryDirectory || stamp.size >= kSmallDirSize;
}

int DirIndex::NewWatch(DirRecord& dir) {
  // A walk goes from one directory to the next; the few used last are the ones
  // worth a watch, and the kernel's memory for watches is shared by all users.
  constexpr size_t kMaxWatches = 32;
  if (watched_.size() >= kMaxWatches) {
    auto oldest = watched_.begin();
    for (auto it = watched_.begin(); it != watched_.end(); ++it) {
      if (it->second->listing->usedIn < oldest->second->listing->usedIn) oldest = it;
    }
    Drop(*oldest->second);
  }
  const int watch = watch_.Watch(host_.handle(dir));
  if (watch >= 0 && watched_.contains(watch)) return -1;  // the same directory by another path
  return watch;
}

void DirIndex::CatchUp() {
  if (caughtUpIn_ == epoch_ || watched_.empty()) return;
  caughtUpIn_ = epoch_;
  static std::vector<DirWatch::Change> changes;  // reused: most epochs bring few
  watch_.Read(changes);
  for (const DirWatch::Change& change : changes) {
    if (change.kind == DirWatch::Kind::kLost) {
      // Every watch ended: those indexes are rebuilt when next asked for.
      for (const auto& [watch, dir] : watched_) dir->listing.reset();
      watched_.clear();
      return;
    }
    const auto it = watched_.find(change.watch);
    if (it == watched_.end()) continue;
    if (change.kind == DirWatch::Kind::kGone) {
      Drop(*it->second);
    } else if (Listing* listing = Find(*it->second);
               listing != nullptr && !(listing->names.empty() && IsFolded(change.name))) {
      // An index that holds no folding: the layer's own arrivals are news to none.
      Insert(*listing, std::string(change.name));
    }
  }
}

void DirIndex::BeforeChange(DirRecord& dir) {
  Listing* listing = Find(dir);
  if (listing == nullptr || listing->watch >= 0 || listing->checkedAt == call_) return;
  Stamp stamp;
  if (!ReadStamp(dir, stamp) || stamp != listing->stamp) {
    Drop(dir);
  } else {
    listing->checkedIn = epoch_;
    listing->checkedAt = call_;
  }
}

void DirIndex::Added(DirRecord& dir, const std::string& name) {
  if (Listing* listing = Find(dir)) {
    Insert(*listing, name);
    Restamp(dir, *listing);
  }
}

void DirIndex::Removed(DirRecord& dir, const std::string& name) {
  if (Listing* listing = Find(dir)) {
    Erase(*listing, name);
    Restamp(dir, *listing);
  }
}

void DirIndex::Gone(DirRecord& dir, const std::string& name) {
  if (Listing* listing = Find(dir); listing != nullptr && listing->watch >= 0) {
    Erase(*listing, name);
  }
}

void DirIndex::Moved(DirRecord& dir, const std::string& name, DirRecord& toDir,
                     const std::string& toName) {
  if (&toDir != &dir) {
    Removed(dir, name);
    Added(toDir, toName);
  } else if (Listing* listing = Find(dir)) {
    Erase(*listing, name);
    Insert(*listing, toName);
    Restamp(dir, *listing);
  }
}

DirIndex::Listing* DirIndex::Find(DirRecord& dir) {
  if (!dir.listing || dir.listing->clearedAt != clears_) return nullptr;
  return &*dir.listing;
}

void DirIndex::Drop(DirRecord& dir) {
  if (Listing* listing = Find(dir); listing != nullptr && listing->watch >= 0) {
    watch_.Unwatch(listing->watch);
    watched_.erase(listing->watch);
  }
  dir.listing.reset();
}

namespace {

uint64_t LastByteBit(const std::string& name) {
  if (name.empty()) return 1;
  return uint64_t{1} << (static_cast<unsigned char>(UpperCp866(name.back())) & 63);
}

}  // namespace

bool DirIndex::MayHoldFolding(const Listing& listing, const std::string& name) {
  return !listing.names.empty() && (listing.lastBytes & LastByteBit(name)) != 0;
}

void DirIndex::Insert(Listing& listing, const std::string& name) {
  const bool folded = IsFolded(name);
  if (folded && !MayHoldFolding(listing, name)) return;
  const auto [first, last] = listing.names.equal_range(name);
  if (first == last) {
    if (folded) return;
    listing.names.insert(FoldCase(name));
  } else if (std::find(first, last, name) != last) {
    return;
  }
  listing.names.insert(name);
  listing.lastBytes |= LastByteBit(name);
}

void DirIndex::Erase(Listing& listing, const std::string& name) {
  if (!MayHoldFolding(listing, name)) return;
  const auto [first, last] = listing.names.equal_range(name);
  if (const auto found = std::find(first, last, name); found != last) listing.names.erase(found);
}

void DirIndex::Clear() {
  ++clears_;
  watch_ = DirWatch();
  watched_.clear();
}

bool DirIndex::EndWatches() {
  for (const auto& [watch, dir] : watched_) {
    Listing& listing = *dir->listing;
    listing.watch = -1;
    listing.stamp = {};
    listing.checkedIn = listing.checkedAt = 0;
  }
  watched_.clear();
  return watch_.GiveUp();
}

bool DirIndex::ReadStamp(DirRecord& dir, Stamp& stamp) {
  struct stat info;
  const int fd = host_.handle(dir);
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  stamp = {info.st_dev,         info.st_ino,          info.st_mtim.tv_sec, info.st_mtim.tv_nsec,
           info.st_ctim.tv_sec, info.st_ctim.tv_nsec, info.st_size};
  return true;
}

IoError DirIndex::Scan(DirRecord& dir, const Stamp& stamp, DirNames& names, Listing& listing) {
  if (const IoError error = host_.list(dir, names); error != IoError::kNone) return error;
  listing.stamp = stamp;
  listing.entries = names.size();
  unfoldedAt_.clear();
  for (size_t i = 0; i < names.size(); ++i) {
    if (!IsFolded(names.Name(i))) unfoldedAt_.push_back(i);
  }
  if (unfoldedAt_.empty()) return IoError::kNone;
  // Where DOS tools wrote the names, nearly all of them go in: room made once,
  // not rehashed as it fills.
  listing.names.reserve(unfoldedAt_.size());
  for (const size_t i : unfoldedAt_) {
    const std::string& held = *listing.names.emplace(names.Name(i));
    listing.lastBytes |= LastByteBit(held);
  }
  // The folded names are the rest, told apart without folding them again.
  unfoldedAt_.push_back(names.size());
  std::string name;
  size_t next = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i == unfoldedAt_[next]) {
      ++next;
      continue;
    }
    name.assign(names.Name(i));
    if (MayHoldFolding(listing, name) && listing.names.contains(name)) listing.names.insert(name);
  }
  return IoError::kNone;
}

void DirIndex::Restamp(DirRecord& dir, Listing& listing) {
  if (listing.watch >= 0) return;  // the watch reports the change too, harmlessly
  if (!ReadStamp(dir, listing.stamp)) {
    Drop(dir);
  } else {
    listing.checkedIn = epoch_;
    listing.checkedAt = call_;
  }
}

}  // namespace vask::platform
