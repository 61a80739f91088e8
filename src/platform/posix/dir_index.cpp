// Per-directory index of names by their code page 866 folding, checked against the stamp.
#include "platform/posix/dir_index.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/dos/case_fold.h"
#include "platform/posix/dir_handles.h"
#include "platform/posix/dir_listing.h"

namespace vask::platform {

const std::vector<std::string>& DirIndex::Variants(const std::string& dir,
                                                   const std::string& folded) {
  static const std::vector<std::string> kUnreadable;
  const std::vector<std::string>* spellings = Spellings(dir, folded);
  return spellings ? *spellings : kUnreadable;
}

const std::vector<std::string>* DirIndex::Spellings(const std::string& dir,
                                                    const std::string& folded) {
  static const std::vector<std::string> kNone;
  Listing* listing = Find(dir);
  if (listing == nullptr || listing->checkedIn != epoch_) {
    Stamp stamp;
    if (!ReadStamp(dir, stamp)) {
      if (listing != nullptr) Drop(dir);
      return nullptr;
    }
    if (listing == nullptr || listing->stamp != stamp) {
      std::optional<Listing> scanned = Scan(dir, stamp);
      if (!scanned) {
        if (listing != nullptr) Drop(dir);
        return nullptr;
      }
      listing = &dirs_.insert_or_assign(dir, std::move(*scanned)).first->second;
      last_ = listing;
      lastDir_ = dir;
    }
    listing->checkedIn = epoch_;
  }
  const auto found = listing->byFolded.find(folded);
  return found == listing->byFolded.end() ? &kNone : &found->second;
}

void DirIndex::BeforeChange(const std::string& dir) {
  Listing* listing = Find(dir);
  if (listing == nullptr || listing->checkedIn == epoch_) return;
  Stamp stamp;
  if (!ReadStamp(dir, stamp) || stamp != listing->stamp) {
    Drop(dir);
  } else {
    listing->checkedIn = epoch_;
  }
}

void DirIndex::Added(const std::string& dir, const std::string& name) {
  if (Listing* listing = Find(dir)) {
    Insert(*listing, name);
    Restamp(dir, *listing);
  }
}

void DirIndex::Removed(const std::string& dir, const std::string& name) {
  if (Listing* listing = Find(dir)) {
    Erase(*listing, name);
    Restamp(dir, *listing);
  }
}

void DirIndex::Moved(const std::string& dir, const std::string& name, const std::string& toDir,
                     const std::string& toName) {
  if (toDir != dir) {
    Removed(dir, name);
    Added(toDir, toName);
  } else if (Listing* listing = Find(dir)) {
    Erase(*listing, name);
    Insert(*listing, toName);
    Restamp(dir, *listing);
  }
}

DirIndex::Listing* DirIndex::Find(const std::string& dir) {
  if (last_ != nullptr && lastDir_ == dir) return last_;
  const auto it = dirs_.find(dir);
  if (it == dirs_.end()) return nullptr;
  last_ = &it->second;
  lastDir_ = dir;
  return last_;
}

void DirIndex::Drop(const std::string& dir) {
  dirs_.erase(dir);
  last_ = nullptr;
}

void DirIndex::Insert(Listing& listing, const std::string& name) {
  std::vector<std::string>& spellings = listing.byFolded[FoldCase(name)];
  const auto at = std::lower_bound(spellings.begin(), spellings.end(), name);
  if (at == spellings.end() || *at != name) spellings.insert(at, name);
}

void DirIndex::Erase(Listing& listing, const std::string& name) {
  const auto found = listing.byFolded.find(FoldCase(name));
  if (found != listing.byFolded.end()) {
    std::erase(found->second, name);
    if (found->second.empty()) listing.byFolded.erase(found);
  }
}

bool DirIndex::ReadStamp(const std::string& dir, Stamp& stamp) {
  struct stat info;
  const int fd = DirHandle(dir);
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  stamp = {info.st_dev,          info.st_ino,         info.st_mtim.tv_sec,
           info.st_mtim.tv_nsec, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
  return true;
}

std::optional<DirIndex::Listing> DirIndex::Scan(const std::string& dir, const Stamp& stamp) {
  Listing listing{stamp, 0, {}};
  std::vector<std::string> names;
  if (ListDirectory(dir, names) != IoError::kNone) return std::nullopt;
  for (std::string& name : names) {
    listing.byFolded[FoldCase(name)].push_back(std::move(name));
  }
  for (auto& [folded, spellings] : listing.byFolded) std::sort(spellings.begin(), spellings.end());
  return listing;
}

void DirIndex::Restamp(const std::string& dir, Listing& listing) {
  if (!ReadStamp(dir, listing.stamp)) {
    Drop(dir);
  } else {
    listing.checkedIn = epoch_;
  }
}

}  // namespace vask::platform
