// The flat name table: FNV-1a hashes, linear probing, back-shift removal.
#include "platform/posix/name_set.h"

#include <utility>

namespace vask::platform {
namespace {

uint64_t HashOf(std::string_view name) {
  uint64_t hash = 14695981039346656037u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
  // FNV's low bits hang on the bytes' low bits alone; outbound names differ
  // in a few hex digits, so the slot comes from bits mixed down first.
  hash ^= hash >> 31;
  hash *= 0xbf58476d1ce4e5b9u;
  return hash ^ (hash >> 29);
}

}  // namespace

size_t NameSet::Probe(std::string_view name, uint64_t hash) const {
  const uint32_t tag = Tag(hash);
  const size_t mask = tags_.size() - 1;
  for (size_t at = tag & mask;; at = (at + 1) & mask) {
    if (tags_[at] == 0 || (tags_[at] == tag && names_[at] == name)) return at;
  }
}

size_t NameSet::Find(std::string_view name) const {
  if (size_ == 0) return kNone;
  const size_t at = Probe(name, HashOf(name));
  return tags_[at] == 0 ? kNone : at;
}

bool NameSet::Insert(std::string_view name) {
  // At most half the slots are used: linear probing's runs stay short.
  if ((size_ + 1) * 2 > tags_.size()) Grow(tags_.empty() ? 16 : tags_.size() * 2);
  const uint64_t hash = HashOf(name);
  const size_t at = Probe(name, hash);
  if (tags_[at] != 0) return false;
  tags_[at] = Tag(hash);
  names_[at].assign(name);
  ++size_;
  return true;
}

bool NameSet::Erase(std::string_view name) {
  size_t hole = Find(name);
  if (hole == kNone) return false;
  const size_t mask = tags_.size() - 1;
  // Each follower of the run moves into the hole unless its home lies
  // between the hole and itself, where a lookup still finds it.
  for (size_t at = (hole + 1) & mask; tags_[at] != 0; at = (at + 1) & mask) {
    const size_t home = tags_[at] & mask;
    if (((at - home) & mask) < ((at - hole) & mask)) continue;
    tags_[hole] = tags_[at];
    names_[hole].swap(names_[at]);
    hole = at;
  }
  tags_[hole] = 0;
  names_[hole].clear();
  --size_;
  return true;
}

void NameSet::Reserve(size_t count) {
  size_t slots = tags_.empty() ? 16 : tags_.size();
  while (count * 2 > slots) slots *= 2;
  if (slots != tags_.size()) Grow(slots);
}

void NameSet::Grow(size_t slots) {
  std::vector<uint32_t> oldTags(slots, 0);
  std::vector<std::string> oldNames(slots);
  oldTags.swap(tags_);
  oldNames.swap(names_);
  const size_t mask = slots - 1;
  for (size_t i = 0; i < oldTags.size(); ++i) {
    if (oldTags[i] == 0) continue;
    size_t at = oldTags[i] & mask;
    while (tags_[at] != 0) at = (at + 1) & mask;
    tags_[at] = oldTags[i];
    names_[at] = std::move(oldNames[i]);
  }
}

}  // namespace vask::platform
