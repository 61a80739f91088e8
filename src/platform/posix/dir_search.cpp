// Directory searches: a snapshot of the matching names, each entry looked at when delivered.
#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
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

OpenSearches& Searches() { return Layer().searches; }

// A match of the pattern and where its sort key is: its own name when
// folding changes nothing (nearly every name of an outbound), else its
// spelling in the folded buffer, of the same length. The key's first eight
// bytes, as a number that orders as they do, settle nearly every comparison.
struct Match {
  uint64_t head;
  uint32_t listed;
  uint32_t folded;
};
constexpr uint32_t kOwnName = UINT32_MAX;

// The first eight bytes of `key` (no name holds a NUL, so the padding sorts first).
uint64_t HeadOf(std::string_view key) {
  uint64_t head = 0;
  const size_t size = std::min<size_t>(key.size(), 8);
  for (size_t i = 0; i < size; ++i) {
    head |= uint64_t{static_cast<unsigned char>(key[i])} << (56 - 8 * i);
  }
  return head;
}

// Like HPFS: ignoring case, with the bytes breaking ties. Each name is folded
// once, not at every comparison, and sorting moves no names.
IoError MatchingNames(DirRecord& dir, const std::string& pattern, Search& search) {
  DirNames& listed = search.listed;
  if (const IoError error = Layer().index.List(dir, listed); error != IoError::kNone) {
    return error;
  }
  std::vector<Match> order;
  std::string folded;
  const Wildcard wildcard(pattern);
  for (uint32_t i = 0; i < listed.size(); ++i) {
    const std::string_view name = listed.Name(i);
    if (!wildcard.Matches(name)) continue;
    if (IsFolded(name)) {
      order.push_back({HeadOf(name), i, kOwnName});
    } else {
      const size_t at = folded.size();
      for (const char c : name) folded += LowerCp866(c);  // as FoldCase, with no string of its own
      order.push_back({HeadOf(std::string_view(folded).substr(at)), i, static_cast<uint32_t>(at)});
    }
  }
  const auto name = [&](const Match& match) { return listed.Name(match.listed); };
  const auto key = [&](const Match& match) {
    return match.folded == kOwnName
               ? name(match)
               : std::string_view(folded).substr(match.folded, name(match).size());
  };
  std::sort(order.begin(), order.end(), [&](const Match& a, const Match& b) {
    if (a.head != b.head) return a.head < b.head;
    const int byKey = key(a).compare(key(b));
    return byKey != 0 ? byKey < 0 : name(a) < name(b);
  });
  search.order.reserve(order.size());
  for (const Match& match : order) search.order.push_back(match.listed);
  return IoError::kNone;
}

// The candidates of a pattern in the directory that holds them.
IoError Collect(const ParentDir& dir, Search& search) {
  search.dir = dir.dir;
  const std::string name(dir.name);
  if (name.empty()) {
    const DirComponents stored = Layer().dirs.StoredBelow(*dir.dir, dir.drive);
    search.itself = stored.empty() ? "" : stored.back();
    search.itselfPending = true;
    return IoError::kNone;
  }
  if (!HasWildcards(name)) {
    search.variantsOf = name;
    search.exactPending = search.variantsPending = true;
    return IoError::kNone;
  }
  // A directory that can't be read is no empty one.
  return MatchingNames(search.Dir(), name, search);
}

// The stored spellings of the name other than the exact one, in byte order.
void AddVariants(Search& search) {
  search.variantsPending = false;
  const std::string& name = search.variantsOf;
  search.variants = OtherSpellings(search.Dir(), name);
}

// The attribute of an entry as the listing typed it, or nullopt when only a look can tell.
std::optional<uint8_t> ListedAttribute(std::string_view name, unsigned char type) {
  if (type != DT_REG && type != DT_DIR) return std::nullopt;
  return AttributesOf(name, type == DT_DIR ? EntryKind::kDirectory : EntryKind::kPlainFile, 0222);
}

enum class Step { kDelivered, kPassed, kEnd };

// The search's next entry: delivered into `entry`, passed over (gone by now,
// or not of the mask), or none left. `entry` is written only when delivered.
Step Next(Search& search, FoundEntry& entry) {
  const auto describe = [&](const std::string& stored, const std::string& name) {
    return DescribeAdmitted(search.Dir(), stored, name, search.mask, entry) ? Step::kDelivered
                                                                            : Step::kPassed;
  };
  if (search.itselfPending) {
    search.itselfPending = false;
    return describe("", search.itself);
  }
  if (search.exactPending) {
    search.exactPending = false;
    return describe(search.variantsOf, search.variantsOf);
  }
  if (search.next == search.order.size() + search.variants.size()) {
    if (!search.variantsPending) return Step::kEnd;
    AddVariants(search);
    return Step::kPassed;
  }
  if (search.next >= search.order.size()) {
    const std::string& spelling = search.variants[search.next++ - search.order.size()];
    return describe(spelling, spelling);
  }
  const uint32_t at = search.order[search.next++];
  const std::string_view listed = search.listed.Name(at);
  if (search.detail == SearchDetail::kNames) {
    if (const std::optional<uint8_t> attribute = ListedAttribute(listed, search.listed.Type(at))) {
      if (!MaskAdmits(search.mask, *attribute)) return Step::kPassed;
      entry.attribute = *attribute;
      entry.time = 0;
      entry.size = 0;
      entry.name.assign(listed);  // in the caller's room, used again for every entry
      entry.link = false;
      return Step::kDelivered;
    }
  }
  const std::string name(listed);
  return describe(name, name);
}

bool Deliver(Search& search, FoundEntry& entry) {
  for (;;) {
    switch (Next(search, entry)) {
      case Step::kDelivered:
        return true;
      case Step::kEnd:
        return false;
      case Step::kPassed:
        break;
    }
  }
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
  const std::vector<std::string>* others = nullptr;
  if (MayHold(dir, name, others) && DescribeAdmitted(dir, name, name, mask, entry)) return true;
  // Valid until the next call, and no look at an entry makes one.
  for (const std::string& spelling : others != nullptr ? *others : OtherSpellings(dir, name)) {
    if (DescribeAdmitted(dir, spelling, spelling, mask, entry)) return true;
  }
  Layer().moment.SawNone(dir, name);
  NoteHostEntry(dir, name);
  NoteFailure(IoError::kNoMoreFiles);
  return false;
}

// Where the pattern leads: its directory and last component; kNone when `dir`
// tells them.
IoError Locate(std::string_view pattern, ParentDir& dir) {
  BeginCall();
  NoteCall(pattern);
  dir = pattern.size() > kMaxFsName ? ParentDir{IoError::kNameTooLong, nullptr, {}, {}}
                                    : LocateParent(pattern);
  if (dir.error != IoError::kNone) NoteFailure(dir.error);
  return dir.error;
}

// The first match in `entry` of the search of `pattern`, which led to `dir`;
// kNone when there is one.
IoError Begin(std::string_view pattern, const ParentDir& dir, Search& search, FoundEntry& entry) {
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
  ParentDir dir;
  if (const IoError error = Locate(pattern, dir); error != IoError::kNone) return error;
  // Nearly every call is an existence test: it sets up no search.
  if (!dir.name.empty() && !HasWildcards(dir.name)) {
    const bool found = FindNamed(*dir.dir, std::string(dir.name), mask, entry);
    return found ? IoError::kNone : IoError::kNoMoreFiles;
  }
  Search search;
  search.mask = mask;
  return Begin(pattern, dir, search, entry);
}

IoError FindFirst(std::string_view pattern, uint16_t mask, SearchHandle& handle, FoundEntry& entry,
                  SearchDetail detail) {
  handle = 0;
  ParentDir dir;
  if (const IoError error = Locate(pattern, dir); error != IoError::kNone) return error;
  Search search;
  search.mask = mask;
  search.detail = detail;
  if (const IoError error = Begin(pattern, dir, search, entry); error != IoError::kNone) {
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
