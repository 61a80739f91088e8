// Directory searches: a snapshot of the matching names, each entry looked at when delivered.
#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/dos/ascii_words.h"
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

// The first eight bytes of a name, as a number that orders as they do; with
// `fold`, of the name folded. No name holds a NUL, so the padding of a short
// one sorts first. They settle nearly every comparison of an outbound's names.
template <bool fold>
uint64_t HeadOf(std::string_view name) {
  if (name.size() >= 8) {
    const uint64_t word = ascii_words::Load(name.data());
    if (!fold) return __builtin_bswap64(word);
    if (ascii_words::IsAscii(word)) return __builtin_bswap64(ascii_words::Lowered(word));
  }
  uint64_t head = 0;
  for (size_t i = 0; i < std::min<size_t>(name.size(), 8); ++i) {
    const char c = fold ? LowerCp866(name[i]) : name[i];
    head |= uint64_t{static_cast<unsigned char>(c)} << (56 - 8 * i);
  }
  return head;
}

// How the keys of two names whose first eight bytes fold alike sort: by the
// rest, folded, byte by byte.
int RestOrder(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 8; i < common; ++i) {
    const auto x = static_cast<unsigned char>(LowerCp866(a[i]));
    const auto y = static_cast<unsigned char>(LowerCp866(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Like HPFS: ignoring case, with the bytes breaking ties. The matches are
// sorted where the search keeps them, four bytes each and no name copied: a
// walk of a big outbound keeps every match of a directory.
IoError MatchingNames(DirRecord& dir, const std::string& pattern, Search& search) {
  DirNames& listed = search.listed;
  if (const IoError error = Layer().index.List(dir, listed); error != IoError::kNone) {
    return error;
  }
  std::vector<uint32_t>& order = search.order;
  bool folded = true;
  const Wildcard wildcard(pattern);
  for (uint32_t i = 0; i < listed.size(); ++i) {
    const std::string_view name = listed.Name(i);
    if (!wildcard.Matches(name)) continue;
    order.push_back(i);
    folded = folded && IsFolded(name);
  }
  if (folded) {
    // Every key is the name itself.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      const std::string_view nameA = listed.Name(a);
      const std::string_view nameB = listed.Name(b);
      const uint64_t headA = HeadOf<false>(nameA);
      const uint64_t headB = HeadOf<false>(nameB);
      return headA != headB ? headA < headB : nameA < nameB;
    });
    return IoError::kNone;
  }
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const std::string_view nameA = listed.Name(a);
    const std::string_view nameB = listed.Name(b);
    const uint64_t headA = HeadOf<true>(nameA);
    const uint64_t headB = HeadOf<true>(nameB);
    if (headA != headB) return headA < headB;
    const int byKey = RestOrder(nameA, nameB);
    return byKey != 0 ? byKey < 0 : nameA < nameB;
  });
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
// costs a stat, with no search set up. A directory short of descriptors
// finds nothing, but tells so.
IoError FindNamed(DirRecord& dir, const std::string& name, uint16_t mask, FoundEntry& entry) {
  const std::vector<std::string>* others = nullptr;
  if (MayHold(dir, name, others) && DescribeAdmitted(dir, name, name, mask, entry)) {
    return IoError::kNone;
  }
  // Valid until the next call, and no look at an entry makes one.
  for (const std::string& spelling : others != nullptr ? *others : OtherSpellings(dir, name)) {
    if (DescribeAdmitted(dir, spelling, spelling, mask, entry)) return IoError::kNone;
  }
  const bool hidden = others == nullptr && ShortOfDescriptors(dir, name);
  if (!hidden) Layer().moment.SawNone(dir, name);
  NoteHostEntry(dir, name);
  if (hidden) {
    NoteFailure(IoError::kTooManyOpenFiles);
    return IoError::kTooManyOpenFiles;
  }
  NoteFailure(IoError::kNoMoreFiles);
  return IoError::kNoMoreFiles;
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
    return FindNamed(*dir.dir, std::string(dir.name), mask, entry);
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
