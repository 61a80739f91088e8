// Filling a search result from the host's view of an entry.
#include "platform/posix/entry_info.h"

#include <sys/stat.h>

#include <limits>

#include "platform/dos/attributes.h"
#include "platform/dos/dos_time.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {
namespace {

EntryKind KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return EntryKind::kDirectory;
  return S_ISREG(mode) ? EntryKind::kPlainFile : EntryKind::kOther;
}

uint32_t ClippedSize(const struct stat& info) {
  if (S_ISDIR(info.st_mode) || info.st_size < 0) return 0;
  constexpr auto kMax = std::numeric_limits<uint32_t>::max();
  return info.st_size > kMax ? kMax : static_cast<uint32_t>(info.st_size);
}

}  // namespace

uint32_t DosTimeOf(std::time_t when) {
  // An outbound's files are mostly written in bursts: one conversion serves a
  // listing's run of entries of the same second. A run starts with none.
  auto& last = Layer().lastDosTime;
  if (last && last->first == when) return last->second;
  std::tm local{};
  const uint32_t dos =
      localtime_r(&when, &local) == nullptr ? PackDosTime(std::tm{}) : PackDosTime(local);
  last = {when, dos};
  return dos;
}

// In place: a search delivers into the caller's entry again and again.
bool DescribeAdmitted(DirRecord& dir, const std::string& stored, const std::string& name,
                      uint16_t mask, FoundEntry& entry) {
  struct stat info;
  bool link = false;
  if (!LookAt(dir, stored, info, &link)) return false;
  const uint8_t attribute = AttributesOf(name, KindOf(info.st_mode), info.st_mode);
  if (!MaskAdmits(mask, attribute)) return false;
  entry.attribute = attribute;
  entry.time = DosTimeOf(info.st_mtime);
  entry.size = ClippedSize(info);
  entry.name.assign(name);
  entry.link = link;
  return true;
}

}  // namespace vask::platform
