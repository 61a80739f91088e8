// Lines by their hash and position: memory for each line, none for its bytes.
#include "support/line_set.h"

#include <algorithm>
#include <bit>
#include <tuple>

#include "platform/dos/ascii_words.h"
#include "platform/dos/case_fold.h"
#include "platform/dos/text_lines.h"

namespace vask {

namespace {

namespace words = platform::ascii_words;

constexpr int kTagBits = 24;
constexpr int kPositionBits = 64 - kTagBits;
constexpr uint64_t kPositionMask = (uint64_t{1} << kPositionBits) - 1;
// A part keeps this much room through Clear: a walk's next node needs no
// allocation, and one big file does not hold its table for the rest.
constexpr uint64_t kKeptSlots = 4096;

// The tag places the line, so a part grows without the hashes: a larger
// table spreads the same tags wider.
uint64_t HomeOf(uint64_t tag, uint64_t size) { return (tag * size) >> kTagBits; }

}  // namespace

uint64_t LineSet::TagOf(uint64_t hash) {
  return (hash >> (64 - kPartBits - kTagBits)) & ((uint64_t{1} << kTagBits) - 1);
}

// A word at a time: a merge hashes every line of both files, and most are a
// dozen bytes. The high bits, which pick the part and the tag, take in every
// byte through the multiplications.
uint64_t LineSet::HashOf(std::string_view line) {
  constexpr uint64_t kOdd = 0x9E3779B97F4A7C15;
  const auto mix = [](uint64_t hash, uint64_t word) {
    hash = (hash ^ word) * kOdd;
    return hash ^ (hash >> 29);
  };
  const size_t size = line.size();
  uint64_t hash = mix(0, size);
  if (size < 8) {
    uint64_t word = 0;
    for (size_t at = 0; at < size; ++at)
      word |= uint64_t{static_cast<unsigned char>(line[at])} << (8 * at);
    return mix(mix(hash, word), 0);
  }
  for (size_t at = 0; at + 8 < size; at += 8) hash = mix(hash, words::Load(line.data() + at));
  // The last eight bytes, whichever the loop took too.
  return mix(mix(hash, words::Load(line.data() + size - 8)), 0);
}

const LineSet::Part& LineSet::PartOf(const LineSet& set, uint64_t hash) {
  return set.parts_[hash >> (64 - kPartBits)];
}

LineSet::Candidates::Candidates(const LineSet& set, uint64_t hash)
    : set_(set),
      hash_(hash),
      part_(PartOf(set, hash)),
      tag_(TagOf(hash)),
      inFew_(!set.many_),
      inTable_(set.many_ && part_.size > 0) {
  if (inFew_) return;
  if (inTable_) {
    slot_ = HomeOf(tag_, part_.size);
  } else {
    LookFar();
  }
}

// Most files lie below a terabyte: then there is nothing to look up.
void LineSet::Candidates::LookFar() {
  if (!set_.far_.empty()) std::tie(far_, farEnd_) = set_.far_.equal_range(hash_);
}

bool LineSet::Candidates::Next() {
  if (inFew_) {
    while (few_ < set_.fewUsed_) {
      const Line& line = set_.few_[few_++];
      if (line.hash == hash_) {
        position_ = line.position;
        return true;
      }
    }
    return false;
  }
  while (inTable_) {
    const uint64_t entry = part_.slots[slot_];
    if (entry == 0) {
      inTable_ = false;
      LookFar();
      break;
    }
    slot_ = slot_ + 1 == part_.size ? 0 : slot_ + 1;
    if (entry >> kPositionBits == tag_) {
      position_ = (entry & kPositionMask) - 1;
      return true;
    }
  }
  if (far_ == farEnd_) return false;
  position_ = far_->second;
  ++far_;
  return true;
}

void LineSet::Put(Part& part, uint64_t entry) {
  uint64_t slot = HomeOf(entry >> kPositionBits, part.size);
  while (part.slots[slot] != 0) slot = slot + 1 == part.size ? 0 : slot + 1;
  part.slots[slot] = entry;
  ++part.used;
}

// By half again, past four fifths full: the table stays between 53% and 80%
// full, a few probes a look. A table that can't be had leaves the part as it was.
void LineSet::Grow(Part& part) {
  Part grown;
  grown.size = std::max<uint64_t>(8, part.size + part.size / 2);
  grown.slots = std::make_unique<uint64_t[]>(grown.size);
  for (uint64_t slot = 0; slot < part.size; ++slot) {
    if (part.slots[slot] != 0) Put(grown, part.slots[slot]);
  }
  part = std::move(grown);
}

void LineSet::Insert(uint64_t hash, uint64_t position) {
  if (!many_) {
    if (fewUsed_ < kFew) {
      few_[fewUsed_++] = {hash, position};
      return;
    }
    for (const Line& line : few_) InsertMany(line.hash, line.position);
    // Only now: a table that can't be had leaves the few as they were.
    many_ = true;
  }
  InsertMany(hash, position);
}

void LineSet::InsertMany(uint64_t hash, uint64_t position) {
  if (position >= kPositionMask) {
    far_.emplace(hash, position);
    return;
  }
  const uint64_t index = hash >> (64 - kPartBits);
  Part& part = parts_[index];
  usedParts_ |= uint64_t{1} << index;
  if ((part.used + 1) * 5 > part.size * 4) Grow(part);
  Put(part, (TagOf(hash) << kPositionBits) | (position + 1));
}

void LineSet::Clear() {
  fewUsed_ = 0;
  many_ = false;
  for (; usedParts_ != 0; usedParts_ &= usedParts_ - 1) {
    Part& part = parts_[static_cast<size_t>(std::countr_zero(usedParts_))];
    if (part.size > kKeptSlots) {
      part = Part();
    } else {
      std::fill_n(part.slots.get(), part.size, uint64_t{0});
      part.used = 0;
    }
  }
  if (!far_.empty()) far_.clear();
}

bool LineStartsWith(std::string_view bytes, std::string_view folded) {
  if (bytes.size() < folded.size()) return false;
  for (size_t at = 0; at < folded.size(); ++at) {
    if (platform::UpperCp866(bytes[at]) != folded[at]) return false;
  }
  return bytes.size() == folded.size() || platform::IsLineEnd(bytes[folded.size()]);
}

}  // namespace vask
