// Lines by their hash and position: memory for each line, none for its bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace vask {

// A request file or backup may be any size, and a merge looks each line up in
// the other file. The set keeps a line as its hash and where it lies, 8 bytes
// in a table, 10 to 15 bytes a line whatever its length. A hash may be
// shared: the caller reads the line at a position the set offers to tell, so
// a line is only found where it is.
class LineSet {
 public:
  using Hash = uint64_t (*)(std::string_view line);
  static uint64_t HashOf(std::string_view line);

  explicit LineSet(Hash hash = HashOf) : hash_(hash) {}

  uint64_t HashLine(std::string_view line) const { return hash_(line); }

  // Whether a line with `hash` went in for which `isAt(position)`, given the
  // position it went in with, holds.
  template <typename IsAt>
  bool Contains(uint64_t hash, IsAt isAt) const {
    for (Candidates each(*this, hash); each.Next();) {
      if (isAt(each.Position())) return true;
    }
    return false;
  }

  void Insert(uint64_t hash, uint64_t position);
  // Empty again; room of a modest size stays for the next lines.
  void Clear();

 private:
  // Most files are a few lines: those are looked through in a row, without
  // a table to fill and clear.
  static constexpr size_t kFew = 16;
  struct Line {
    uint64_t hash;
    uint64_t position;
  };

  // Each part grows on its own: a table that grows is one part's copy, not
  // the whole set's.
  static constexpr int kPartBits = 6;
  struct Part {
    std::unique_ptr<uint64_t[]> slots;  // tag and position + 1; 0 is free
    uint64_t size = 0;
    uint64_t used = 0;
  };

  // The positions of the lines that went in with one hash, and some of others.
  class Candidates {
   public:
    Candidates(const LineSet& set, uint64_t hash);
    bool Next();
    uint64_t Position() const { return position_; }

   private:
    void LookFar();

    const LineSet& set_;
    uint64_t hash_;
    const Part& part_;
    uint64_t tag_;
    uint64_t slot_ = 0;
    size_t few_ = 0;  // the next of the few lines to look at
    bool inFew_;
    bool inTable_;
    // Both end when the set holds no far line.
    std::unordered_multimap<uint64_t, uint64_t>::const_iterator far_{}, farEnd_{};
    uint64_t position_ = 0;
  };

  static uint64_t TagOf(uint64_t hash);
  static const Part& PartOf(const LineSet& set, uint64_t hash);
  static void Put(Part& part, uint64_t entry);
  static void Grow(Part& part);
  void InsertMany(uint64_t hash, uint64_t position);

  Hash hash_;
  std::array<Line, kFew> few_{};
  size_t fewUsed_ = 0;
  bool many_ = false;  // the lines are in the parts and far_, not few_
  std::array<Part, size_t{1} << kPartBits> parts_;
  uint64_t usedParts_ = 0;  // a bit for each part that holds a line: Clear visits only those
  // Lines past the first terabyte of a file, which a slot has no room for.
  std::unordered_multimap<uint64_t, uint64_t> far_;
};

// Whether `bytes`, from where a line starts, hold the line that upper-cases to
// `folded`: its text, then CR, LF or the end of `bytes`, which the caller lets
// end only where the text ends.
bool LineStartsWith(std::string_view bytes, std::string_view folded);

}  // namespace vask
