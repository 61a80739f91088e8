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

std::optional<FoundEntry> DescribeEntry(DirRecord& dir, const std::string& stored,
                                        const std::string& name) {
  struct stat info;
  bool link = false;
  if (!LookAt(dir, stored, info, &link)) return std::nullopt;
  return FoundEntry{AttributesOf(name, KindOf(info.st_mode), info.st_mode),
                    DosTimeOf(info.st_mtime), ClippedSize(info), name, link};
}

}  // namespace vask::platform
