// A directory search as a range that closes itself, and the existence tests made of one.
#include "support/dir_search.h"

namespace vask {

DirSearch::DirSearch(std::string_view pattern, uint16_t mask, platform::SearchDetail detail)
    : outcome_(platform::FindFirst(pattern, mask, handle_, entry_, detail)),
      open_(outcome_ == platform::IoError::kNone) {}

DirSearch::~DirSearch() {
  if (open_) platform::FindClose(handle_);
}

// The platform closes a search that has nothing more to deliver.
void DirSearch::Next() { open_ = platform::FindNext(handle_, entry_) == platform::IoError::kNone; }

namespace {

enum class Links { Followed, Refused };

// The search delivers plain files too; only a directory counts.
bool DirectoryFound(std::string_view path, Links links) {
  for (const platform::FoundEntry& entry : DirSearch(path, kMaskDirectories)) {
    const bool directory = (entry.attribute & platform::kDirectory) != 0;
    if (directory && (links == Links::Followed || !entry.link)) return true;
  }
  return false;
}

Presence PresenceAfter(platform::IoError search, std::string_view path) {
  switch (search) {
    case platform::IoError::kNone:
      return Presence::kThere;
    case platform::IoError::kPathNotFound:
    case platform::IoError::kInvalidDrive:
      return Presence::kMissing;  // no directory to hold it
    case platform::IoError::kFileNotFound:
    case platform::IoError::kNoMoreFiles:
      break;
    default:
      return Presence::kUnknown;
  }
  // Asked only when the directory was reached and nothing found in it, so the
  // common case costs nothing more.
  switch (platform::HolderListable(path)) {
    case platform::IoError::kNone:
    case platform::IoError::kFileNotFound:
    case platform::IoError::kPathNotFound:
    case platform::IoError::kInvalidDrive:
      return Presence::kMissing;
    default:
      return Presence::kUnknown;
  }
}

}  // namespace

bool PlainFileExists(std::string_view path) {
  platform::FoundEntry entry;
  return platform::FindOnce(path, kMaskFiles, entry) == platform::IoError::kNone &&
         (entry.attribute & platform::kArchive) != 0;
}

Presence DirPresence(std::string_view path) {
  DirSearch search(path, kMaskDirectories);
  for (const platform::FoundEntry& entry : search) {
    if ((entry.attribute & platform::kDirectory) != 0) return Presence::kThere;
  }
  return PresenceAfter(search.Outcome() == platform::IoError::kNone
                           ? platform::IoError::kNoMoreFiles
                           : search.Outcome(),
                       path);
}

Presence FilePresence(std::string_view path) {
  platform::FoundEntry entry;
  return PresenceAfter(platform::FindOnce(path, kMaskFiles, entry), path);
}

bool DirExists(std::string_view path) { return DirectoryFound(path, Links::Followed); }

bool OwnDirExists(std::string_view path) { return DirectoryFound(path, Links::Refused); }

bool FileExists(std::string_view path) {
  platform::FoundEntry entry;
  return platform::FindOnce(path, kMaskFiles, entry) == platform::IoError::kNone;
}

}  // namespace vask
