// Paths written Linux style, taken into the DOS form through the platform's drive map.
#include "support/written_path.h"

#include <algorithm>

#include "platform/dos/host_path.h"
#include "platform/host.h"
#include "support/text.h"

namespace vask {

PathRead ReadWrittenPath(std::string_view text) {
  if (!text.empty() && text.front() == '/') {
    std::optional<std::string> dos = platform::DosFormOfHostPath(platform::DrivesInUse(), text);
    if (!dos) return {PathWritten::kOutsideDrives, {}};
    return {PathWritten::kRead, std::move(*dos)};
  }
  std::string dos(text);
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return {PathWritten::kRead, std::move(dos)};
}

void SayOutsideDrives(std::string_view hostPath) {
  // Shown as the log shows names: a line break can't start a line of its own.
  platform::WriteStderr("vask2: " + CaretNotation(hostPath) + ": outside every drive of the map\n");
}

}  // namespace vask
