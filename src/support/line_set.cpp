// Lines, each counted once: looked through while they are few, hashed once they are many.
#include "support/line_set.h"

#include <algorithm>

namespace vask {

bool LineSet::Contains(const std::string& line) const {
  if (!many_.empty()) return many_.contains(line);
  const auto end = few_.begin() + static_cast<std::ptrdiff_t>(used_);
  return std::find(few_.begin(), end, line) != end;
}

void LineSet::Insert(std::string_view line) {
  if (!many_.empty()) {
    many_.emplace(line);
    return;
  }
  if (used_ == kFew) {
    many_.insert(few_.begin(), few_.begin() + static_cast<std::ptrdiff_t>(used_));
    used_ = 0;
    many_.emplace(line);
    return;
  }
  if (used_ == few_.size()) {
    few_.emplace_back(line);
  } else {
    few_[used_].assign(line);
  }
  ++used_;
}

void LineSet::Clear() {
  used_ = 0;
  many_.clear();
}

}  // namespace vask
