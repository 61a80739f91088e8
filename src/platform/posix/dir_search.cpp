// Directory searches: a snapshot of the matching names, each entry looked at when delivered.
#include <dirent.h>

#include <algorithm>
#include <deque>
#include <utility>

#include "platform/dos/attributes.h"
#include "platform/dos/case_fold.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/wildcard.h"
#include "platform/host.h"
#include "platform/posix/dir_listing.h"
#include "platform/posix/entry_info.h"
#include "platform/posix/host_note.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {
namespace {

using Search = OpenSearch;
using Candidate = SearchCandidate;

OpenSearches& Searches() { return Layer().searches; }

// Like HPFS: ignoring case, with the bytes breaking ties. Each name is folded
// once, not at every comparison.
IoError MatchingNames(DirRecord& dir, const std::string& pattern, std::vector<Candidate>& matches) {
  std::vector<std::string> listed;
  std::vector<unsigned char> types;
  if (const IoError error = Layer().index.List(dir, listed, types); error != IoError::kNone) {
    return error;
  }
  std::vector<uint32_t> order;  // of the matches in `listed`: sorting moves no names
  std::vector<std::string_view> keys(listed.size());
  std::deque<std::string> folded;  // of the few names that folding changes
  const Wildcard wildcard(pattern);
  for (uint32_t i = 0; i < listed.size(); ++i) {
    if (!wildcard.Matches(listed[i])) continue;
    order.push_back(i);
    keys[i] = IsFolded(listed[i]) ? listed[i] : folded.emplace_back(FoldCase(listed[i]));
  }
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const int byKey = keys[a].compare(keys[b]);
    return byKey != 0 ? byKey < 0 : listed[a] < listed[b];
  });
  matches.reserve(order.size());
  for (const uint32_t i : order) matches.push_back({listed[i], std::move(listed[i]), types[i]});
  return IoError::kNone;
}

// The candidates of a pattern in the directory that holds them.
IoError Collect(const ParentDir& dir, Search& search) {
  search.dir = dir.dir;
  const std::string name(dir.name);
  if (name.empty()) {
    const DirComponents stored = Layer().dirs.StoredBelow(*dir.dir, dir.drive);
    search.candidates.push_back({"", stored.empty() ? "" : stored.back()});
    return IoError::kNone;
  }
  if (!HasWildcards(name)) {
    search.variantsOf = name;
    search.exactPending = search.variantsPending = true;
    return IoError::kNone;
  }
  // A directory that can't be read is no empty one.
  return MatchingNames(search.Dir(), name, search.candidates);
}

// The stored spellings of the name other than the exact one, in byte order.
void AddVariants(Search& search) {
  search.variantsPending = false;
  const std::string& name = search.variantsOf;
  for (const std::string& spelling : OtherSpellings(search.Dir(), name)) {
    search.candidates.push_back({spelling, spelling});
  }
}

// The entry as the listing typed it, or nullopt when only a look can tell.
std::optional<FoundEntry> ListedEntry(const Candidate& candidate) {
  if (candidate.type != DT_REG && candidate.type != DT_DIR) return std::nullopt;
  const EntryKind kind = candidate.type == DT_DIR ? EntryKind::kDirectory : EntryKind::kPlainFile;
  return FoundEntry{AttributesOf(candidate.name, kind, 0222), 0, 0, candidate.name, false};
}

// The search's next entry, described in `found` (empty for one that is gone by
// now); false when none is left.
bool Next(Search& search, std::optional<FoundEntry>& found) {
  found.reset();
  if (search.exactPending) {
    search.exactPending = false;
    found = DescribeEntry(search.Dir(), search.variantsOf, search.variantsOf);
    return true;
  }
  if (search.next == search.candidates.size()) {
    if (!search.variantsPending) return false;
    AddVariants(search);
    return true;
  }
  const Candidate& candidate = search.candidates[search.next++];
  if (search.detail == SearchDetail::kNames) found = ListedEntry(candidate);
  if (!found) found = DescribeEntry(search.Dir(), candidate.stored, candidate.name);
  return true;
}

bool Deliver(Search& search, FoundEntry& entry) {
  std::optional<FoundEntry> found;
  while (Next(search, found)) {
    if (found && MaskAdmits(search.mask, found->attribute)) {
      entry = std::move(*found);
      return true;
    }
  }
  return false;
}

std::optional<SearchHandle> FreeHandle() {
  OpenSearches& table = Searches();
  for (uint32_t tries = 0; tries < 0xFFFF; ++tries) {
    table.last = table.last == 0xFFFF ? 1 : table.last + 1;
    if (!table.open.contains(table.last)) return table.last;
  }
  return std::nullopt;
}

// The entry of one name without wildcards, as a search delivers it: the
// exact spelling first, then the others in byte order. An existence test
// costs a stat, with no search set up.
bool FindNamed(DirRecord& dir, const std::string& name, uint16_t mask, FoundEntry& entry) {
  std::optional<FoundEntry> found;
  const std::vector<std::string>* others = nullptr;
  if (MayHold(dir, name, others)) found = DescribeEntry(dir, name, name);
  if (found && MaskAdmits(mask, found->attribute)) {
    entry = std::move(*found);
    return true;
  }
  // Valid until the next call, and no look at an entry makes one.
  for (const std::string& spelling : others != nullptr ? *others : OtherSpellings(dir, name)) {
    found = DescribeEntry(dir, spelling, spelling);
    if (found && MaskAdmits(mask, found->attribute)) {
      entry = std::move(*found);
      return true;
    }
  }
  Layer().moment.SawNone(dir, name);
  NoteHostEntry(dir, name);
  NoteFailure(IoError::kNoMoreFiles);
  return false;
}

// Whether a search is kept for FindNext or delivers one entry at most.
enum class Reach { kOnce, kKept };

// The search's first match in `entry`; kNone when there is one.
IoError Begin(std::string_view pattern, Search& search, FoundEntry& entry, Reach reach) {
  BeginCall();
  NoteCall(pattern);
  const ParentDir dir = pattern.size() > kMaxFsName
                            ? ParentDir{IoError::kNameTooLong, nullptr, {}, {}}
                            : LocateParent(pattern);
  if (dir.error != IoError::kNone) {
    NoteFailure(dir.error);
    return dir.error;
  }
  if (reach == Reach::kOnce && !dir.name.empty() && !HasWildcards(dir.name)) {
    const bool found = FindNamed(*dir.dir, std::string(dir.name), search.mask, entry);
    return found ? IoError::kNone : IoError::kNoMoreFiles;
  }
  if (const IoError error = Collect(dir, search); error != IoError::kNone) {
    NoteFailure(error);
    return error;
  }
  if (!Deliver(search, entry)) {
    // A name without wildcards that no spelling of delivered.
    if (!search.variantsOf.empty()) Layer().moment.SawNone(search.Dir(), search.variantsOf);
    NoteHostEntry(search.Dir(), pattern.substr(LastComponentStart(pattern)));
    NoteFailure(IoError::kNoMoreFiles);
    return IoError::kNoMoreFiles;
  }
  return IoError::kNone;
}

}  // namespace

IoError FindOnce(std::string_view pattern, uint16_t mask, FoundEntry& entry) {
  Search search;
  search.mask = mask;
  return Begin(pattern, search, entry, Reach::kOnce);
}

IoError FindFirst(std::string_view pattern, uint16_t mask, SearchHandle& handle, FoundEntry& entry,
                  SearchDetail detail) {
  handle = 0;
  Search search;
  search.mask = mask;
  search.detail = detail;
  if (const IoError error = Begin(pattern, search, entry, Reach::kKept); error != IoError::kNone) {
    return error;
  }
  const std::optional<SearchHandle> free = FreeHandle();
  if (!free) return IoError::kTooManyOpenFiles;
  Searches().open.emplace(*free, std::move(search));
  handle = *free;
  return IoError::kNone;
}

IoError FindNext(SearchHandle handle, FoundEntry& entry) {
  BeginCall();
  const auto it = Searches().open.find(handle);
  if (it == Searches().open.end()) return IoError::kInvalidHandle;
  if (Deliver(it->second, entry)) return IoError::kNone;
  Searches().open.erase(it);
  return IoError::kNoMoreFiles;
}

void FindClose(SearchHandle handle) { Searches().open.erase(handle); }

size_t OpenSearchCount() { return Searches().open.size(); }

void CloseAllSearches() { Searches().open.clear(); }

}  // namespace vask::platform
