// A set of names in one flat table: a big outbound's names, looked up and changed at every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vask::platform {

// Exact byte strings, each held once. Open addressing with linear probing:
// a lookup reads a few neighbouring slots, not a chain of nodes, and a change
// allocates nothing unless the table grows or the name is too long for a
// short string. A removal shifts its followers back, so no slot is ever
// left marked as deleted.
class NameSet {
 public:
  // False when `name` was held already.
  bool Insert(std::string_view name);
  // False when `name` was not held.
  bool Erase(std::string_view name);
  bool Contains(std::string_view name) const { return Find(name) != kNone; }
  size_t size() const { return size_; }
  // Room for `count` names without growing.
  void Reserve(size_t count);

 private:
  static constexpr size_t kNone = SIZE_MAX;
  // Never 0; its low bits are the name's home slot, so a removal needs no hashing.
  static uint32_t Tag(uint64_t hash) { return static_cast<uint32_t>(hash) | 0x80000000u; }
  // The slot that holds `name`, or the empty one where it would go.
  size_t Probe(std::string_view name, uint64_t hash) const;
  size_t Find(std::string_view name) const;
  void Grow(size_t slots);

  std::vector<uint32_t> tags_;  // 0: empty; else the Tag of the name's hash
  std::vector<std::string> names_;
  size_t size_ = 0;
};

}  // namespace vask::platform
