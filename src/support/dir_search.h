// A directory search as a range that closes itself, and the existence tests made of one.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/host.h"
#include "platform/io_error.h"

namespace vask {

// Search masks, spelled from the attribute bits.
inline constexpr uint16_t kMaskDirectories = platform::kDirectory;  // plain files too
inline constexpr uint16_t kMaskFiles =
    platform::kReadOnly | platform::kHidden | platform::kSystem | platform::kArchive;

// Starts the search at once; the first match, if any, is held from then on.
// A search left before its end is closed by the destructor.
class DirSearch {
 public:
  DirSearch(std::string_view pattern, uint16_t mask,
            platform::SearchDetail detail = platform::SearchDetail::kWhole);
  ~DirSearch();
  DirSearch(const DirSearch&) = delete;
  DirSearch& operator=(const DirSearch&) = delete;

  bool HasMatch() const { return open_; }
  // What the start of the search came to: kNone when it found a match.
  platform::IoError Outcome() const { return outcome_; }

  struct End {};
  class Iterator {
   public:
    explicit Iterator(DirSearch& search) : search_(&search) {}
    const platform::FoundEntry& operator*() const { return search_->entry_; }
    Iterator& operator++() {
      search_->Next();
      return *this;
    }
    bool operator!=(End) const { return search_->open_; }

   private:
    DirSearch* search_;
  };
  Iterator begin() { return Iterator(*this); }
  End end() const { return {}; }

 private:
  void Next();

  platform::SearchHandle handle_ = 0;
  platform::FoundEntry entry_;
  platform::IoError outcome_;
  bool open_ = false;  // entry_ holds a match and the search is still open
};

// True for a directory only, also one reached through a link.
bool DirExists(std::string_view path);
// True for a directory that is no link: the outbound's own zone and point
// directories, which another user must not redirect.
bool OwnDirExists(std::string_view path);
bool FileExists(std::string_view path);
// As FileExists, and it is a plain file: a FIFO or a device is there, but no node file.
bool PlainFileExists(std::string_view path);

// What an existence test can tell: kUnknown when the directory that would hold
// the entry can't be read (no permission, no descriptor left), so the entry
// may be there unseen.
enum class Presence { kThere, kMissing, kUnknown };
// DirExists and FileExists, with kUnknown told apart from kMissing.
Presence DirPresence(std::string_view path);
Presence FilePresence(std::string_view path);

}  // namespace vask
