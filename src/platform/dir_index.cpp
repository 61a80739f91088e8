// Per-directory index of names by ASCII-folded spelling, checked against the directory's stamp.
#include "platform/dir_index.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/dir_listing.h"
#include "platform/dos_path.h"

namespace vask::host {

// Answers which stored names of a directory share a folded spelling, from a map kept per
// directory. Variants compares the directory's stamp on each call and rescans when it differs. A
// change by the layer itself is framed by BeforeChange and then Added or Removed, which edit the
// map and take the new stamp. Both Scan and Added keep each list of spellings in byte order, which
// the binary search in Added relies on.
const std::vector<std::string>& DirIndex::Variants(const std::string& dir,
                                                   const std::string& folded) {
  static const std::vector<std::string> kNone;
  Stamp stamp;
  if (!ReadStamp(dir, stamp)) {
    dirs_.erase(dir);
    return kNone;
  }
  auto it = dirs_.find(dir);
  if (it == dirs_.end() || it->second.stamp != stamp) {
    // The stamp was read before the scan. A change during the scan thus leaves the older stamp in
    // the listing, and the next call can notice it; read afterwards, the stamp would cover names
    // the scan missed.
    it = dirs_.insert_or_assign(dir, Scan(dir, stamp)).first;
  }
  const auto found = it->second.byFolded.find(folded);
  return found == it->second.byFolded.end() ? kNone : found->second;
}

void DirIndex::BeforeChange(const std::string& dir) {
  const auto it = dirs_.find(dir);
  if (it == dirs_.end()) return;
  Stamp stamp;
  if (!ReadStamp(dir, stamp) || stamp != it->second.stamp) dirs_.erase(it);
}

void DirIndex::Added(const std::string& dir, const std::string& name) {
  const auto it = dirs_.find(dir);
  if (it == dirs_.end()) return;
  std::vector<std::string>& spellings = it->second.byFolded[LowerAscii(name)];
  // Finds both the place and a spelling already there, so adding twice leaves one. "Readme" goes
  // between "README" and "readme".
  const auto at = std::lower_bound(spellings.begin(), spellings.end(), name);
  if (at == spellings.end() || *at != name) spellings.insert(at, name);
  Restamp(dir, it->second);
}

void DirIndex::Removed(const std::string& dir, const std::string& name) {
  const auto it = dirs_.find(dir);
  if (it == dirs_.end()) return;
  const auto found = it->second.byFolded.find(LowerAscii(name));
  if (found != it->second.byFolded.end()) {
    std::erase(found->second, name);
    if (found->second.empty()) it->second.byFolded.erase(found);
  }
  Restamp(dir, it->second);
}

void DirIndex::Forget(const std::string& dir) { dirs_.erase(dir); }

void DirIndex::Clear() { dirs_.clear(); }

bool DirIndex::ReadStamp(const std::string& dir, Stamp& stamp) {
  struct stat info;
  if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  stamp = {info.st_dev,          info.st_ino,         info.st_mtim.tv_sec,
           info.st_mtim.tv_nsec, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
  return true;
}

DirIndex::Listing DirIndex::Scan(const std::string& dir, const Stamp& stamp) {
  Listing listing{stamp, {}};
  for (std::string& name : ListDirectory(dir)) {
    listing.byFolded[LowerAscii(name)].push_back(std::move(name));
  }
  for (auto& [folded, spellings] : listing.byFolded) std::sort(spellings.begin(), spellings.end());
  return listing;
}

void DirIndex::Restamp(const std::string& dir, Listing& listing) {
  // The erase destroys `listing` itself, so callers must not touch it after this call.
  if (!ReadStamp(dir, listing.stamp)) dirs_.erase(dir);
}

}  // namespace vask::host
