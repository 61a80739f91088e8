// Directory searches: a snapshot of the matching names, each entry looked at when delivered.
#include <algorithm>
#include <map>

#include "platform/attributes.h"
#include "platform/dir_listing.h"
#include "platform/entry_info.h"
#include "platform/host.h"
#include "platform/host_paths.h"
#include "platform/layer_state.h"
#include "platform/wildcard.h"

namespace vask::host {
namespace {

// Runs wildcard searches over host directories behind numeric handles. FindFirst collects the
// matching names once, delivers the first entry the mask admits and files the search in a static
// table; FindNext goes on from there. The names are fixed at the start, but each entry is
// described only on delivery, so one that can no longer be described is skipped.
struct Candidate {
  std::string path;  // host path
  std::string name;  // as delivered
};

struct Search {
  uint16_t mask = 0;
  std::vector<Candidate> candidates;  // in delivery order
  size_t next = 0;
};

struct SearchTable {
  std::map<SearchHandle, Search> open;
  SearchHandle last = 0;
};

SearchTable& Searches() {
  static SearchTable table;
  return table;
}

constexpr int Code(IoError error) { return static_cast<int>(error); }

// Like HPFS: ignoring case, with the bytes breaking ties.
bool ListedBefore(const std::string& a, const std::string& b) {
  // "a.txt" comes before "B.txt", though by bytes the capital would be first; "README" and
  // "readme" fold alike, so there the bytes decide.
  const std::string foldedA = LowerAscii(a);
  const std::string foldedB = LowerAscii(b);
  return foldedA != foldedB ? foldedA < foldedB : a < b;
}

std::vector<std::string> MatchingNames(const std::string& dir, const std::string& pattern) {
  if (!HasWildcards(pattern)) return StoredSpellings(dir, pattern);
  std::vector<std::string> names = ListDirectory(dir);
  std::erase_if(names, [&](const std::string& name) { return !MatchesWildcard(pattern, name); });
  std::sort(names.begin(), names.end(), ListedBefore);
  return names;
}

// The candidates of a pattern, or why there are none.
IoError Collect(std::string_view pattern, Search& search) {
  const std::optional<DosPath> path = ParseInLayer(pattern);
  if (!path) return IoError::kPathNotFound;
  const HostDir dir = LocateDir(path->drive, path->dir);
  if (dir.error != IoError::kNone) return dir.error;
  // The pattern names a directory itself, which becomes the only candidate. With no stored
  // components it is delivered under an empty name.
  if (path->name.empty()) {
    search.candidates.push_back({dir.host, dir.stored.empty() ? "" : dir.stored.back()});
    return IoError::kNone;
  }
  for (std::string& name : MatchingNames(dir.host, path->name)) {
    // The braces evaluate left to right, so JoinHost reads `name` before it is moved from;
    // swapping the two members would break this.
    search.candidates.push_back({JoinHost(dir.host, name), std::move(name)});
  }
  return IoError::kNone;
}

bool Deliver(Search& search, FoundEntry& entry) {
  while (search.next < search.candidates.size()) {
    // `next` moves on before the entry is tested, so a rejected one is not looked at again.
    const Candidate& candidate = search.candidates[search.next++];
    std::optional<FoundEntry> found = DescribeEntry(candidate.path, candidate.name);
    if (found && MaskAdmits(search.mask, found->attribute)) {
      entry = std::move(*found);
      return true;
    }
  }
  return false;
}

std::optional<SearchHandle> FreeHandle() {
  SearchTable& table = Searches();
  for (uint32_t tries = 0; tries < 0xFFFF; ++tries) {
    // Handles run from 1 to 0xFFFF and then start again at 1, so 0 is never given out. Going on
    // from the last one keeps a handle just closed from being reused at once.
    table.last = table.last == 0xFFFF ? 1 : table.last + 1;
    if (!table.open.contains(table.last)) return table.last;
  }
  return std::nullopt;
}

}  // namespace

int FindFirst(std::string_view pattern, uint16_t mask, SearchHandle& handle, FoundEntry& entry) {
  handle = 0;
  Search search;
  search.mask = mask;
  const IoError error = Collect(pattern, search);
  if (error != IoError::kNone) return Code(error);
  // A search that delivers nothing never enters the table: `handle` stays 0 and there is nothing
  // to close.
  if (!Deliver(search, entry)) return Code(IoError::kNoMoreFiles);
  const std::optional<SearchHandle> free = FreeHandle();
  if (!free) return Code(IoError::kTooManyOpenFiles);
  Searches().open.emplace(*free, std::move(search));
  handle = *free;
  return 0;
}

int FindNext(SearchHandle handle, FoundEntry& entry) {
  const auto it = Searches().open.find(handle);
  if (it == Searches().open.end()) return Code(IoError::kInvalidHandle);
  if (Deliver(it->second, entry)) return 0;
  // An exhausted search is dropped at once. With two matches, FindFirst and one FindNext return 0,
  // the next FindNext gives kNoMoreFiles and the one after it kInvalidHandle.
  Searches().open.erase(it);
  return Code(IoError::kNoMoreFiles);
}

void FindClose(SearchHandle handle) { Searches().open.erase(handle); }

size_t OpenSearchCount() { return Searches().open.size(); }

void CloseAllSearches() { Searches().open.clear(); }

}  // namespace vask::host
