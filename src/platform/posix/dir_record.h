// A host directory that the layer reached in this run: all it keeps of it, in one place.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/dos/dos_path.h"
#include "platform/posix/name_listing.h"

namespace vask::platform {

// One per host directory: two drives mapped onto one directory share it. It
// lives until the next Start, so a pointer to it is the directory's identity.
struct DirRecord {
  std::string host;
  char drive = 'C';      // the drive whose walk reached it first
  DirComponents stored;  // below that drive's directory, as the host stores them
  // The directory it was reached from; nullptr for a drive's own directory,
  // which is opened by its host path, links and all.
  DirRecord* parent = nullptr;
  // Its subdirectories by the component as a DOS path wrote it. Vask removes
  // no directory, so a walk stays valid for the run.
  std::unordered_map<std::string, DirRecord*> walked;
  struct Handle {
    int fd = -1;  // an O_PATH descriptor, or none
    uint64_t used = 0;
    int pins = 0;  // names (AtName) that use it now: it stays open for them
  } handle;
  std::optional<std::string> realPlace;  // of a drive's directory, told once per run
  std::optional<NameListing> listing;    // the index of its names, when it has one
  // Its owner, group and permissions, looked at when a root run first creates in it.
  struct Owner {
    uid_t uid;
    gid_t gid;
    mode_t mode;
  };
  std::optional<Owner> owner;
};

// Every directory record of the run, interned by host path.
class DirRecords {
 public:
  // The record of the host directory `host`, made on first use. `parent` is
  // where a walk reached it from; a drive's own directory keeps none.
  DirRecord& Intern(std::string_view host, DirRecord* parent, char drive, DirComponents stored);
  // The record of drive `drive`'s directory; nullptr when the drive is not mapped.
  DirRecord* Root(char drive);
  // The record of an absolute host path below a drive, its parents made on
  // the way; nullptr when no drive holds it.
  DirRecord* OfHost(std::string_view host);
  // `dir`'s components below drive `drive`'s directory.
  DirComponents StoredBelow(const DirRecord& dir, char drive) const;
  template <typename Each>
  void ForEach(Each each) {
    for (DirRecord& record : records_) each(record);
  }

 private:
  std::deque<DirRecord> records_;  // never moved: pointers stay valid
  std::unordered_map<std::string, DirRecord*> byHost_;
  std::array<DirRecord*, 26> roots_{};
};

}  // namespace vask::platform
