// The run's directory records: one per host directory, found by its path once.
#include <utility>

#include "platform/dos/drive_map.h"
#include "platform/posix/dir_record.h"
#include "platform/posix/host_join.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {
namespace {

bool IsDriveRoot(std::string_view host) {
  const std::optional<DrivePlace> place = DriveHolding(Layer().drives, host);
  return place && place->rest.empty();
}

}  // namespace

DirRecord& DirRecords::Intern(std::string_view host, DirRecord* parent, char drive,
                              DirComponents stored) {
  std::string key(host);
  if (const auto it = byHost_.find(key); it != byHost_.end()) return *it->second;
  DirRecord& record = records_.emplace_back();
  record.host = key;
  record.drive = drive;
  record.stored = std::move(stored);
  // A drive's directory is the map's word, however another drive's walk reached it.
  record.parent = parent != nullptr && IsDriveRoot(host) ? nullptr : parent;
  byHost_.emplace(std::move(key), &record);
  return record;
}

DirRecord* DirRecords::Root(char drive) {
  const size_t at = DriveIndex(drive);
  if (roots_[at] != nullptr) return roots_[at];
  const std::optional<std::string>& root = Layer().drives.Root(drive);
  if (!root) return nullptr;
  roots_[at] = &Intern(*root, nullptr, UpperAscii(drive), {});
  return roots_[at];
}

DirRecord* DirRecords::OfHost(std::string_view host) {
  if (const auto it = byHost_.find(std::string(host)); it != byHost_.end()) return it->second;
  const std::optional<DrivePlace> place = DriveHolding(Layer().drives, host);
  if (!place) return nullptr;
  if (place->rest.empty()) return Root(place->drive);
  const size_t slash = host.rfind('/');
  DirRecord* parent = OfHost(slash == 0 ? std::string_view("/") : host.substr(0, slash));
  if (parent == nullptr) return nullptr;
  DirComponents stored = parent->stored;
  stored.emplace_back(host.substr(slash + 1));
  return &Intern(host, parent, parent->drive, std::move(stored));
}

DirComponents DirRecords::StoredBelow(const DirRecord& dir, char drive) const {
  if (dir.drive == drive) return dir.stored;
  const std::optional<std::string>& root = Layer().drives.Root(drive);
  DirComponents parts = HostComponents(dir.host);
  if (root)
    parts.erase(parts.begin(), parts.begin() + static_cast<ptrdiff_t>(std::min(
                                                   parts.size(), HostComponents(*root).size())));
  return parts;
}

}  // namespace vask::platform
