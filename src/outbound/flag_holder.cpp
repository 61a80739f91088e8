// Who holds a busy or call flag: its age, the process number written in it, whether that runs here.
#include "outbound/flag_holder.h"

#include <algorithm>
#include <utility>

#include "platform/clock.h"

namespace vask {

namespace {

// Enough for any process number and its blanks; a huge flag is not read further.
constexpr size_t kFlagHead = 32;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The one judge of a flag's holder, for LIST, UNLOCK and the busy log alike.
std::optional<FlagHolder> HolderOf(const platform::FileLook& look) {
  if (look.error != platform::IoError::kNone) return std::nullopt;
  FlagHolder holder;
  holder.age = std::max<int64_t>(0, platform::UnixNow() - look.stamp.mtimeSec);
  // A head cut at its limit may have lost the end of what was written.
  if (look.size < kFlagHead) holder.pid = PidInFlag(look.head);
  if (holder.pid) holder.state = platform::ProcessStateOf(*holder.pid);
  holder.stamp = look.stamp;
  return holder;
}

}  // namespace

std::optional<long> PidInFlag(std::string_view head) {
  size_t i = 0;
  while (i < head.size() && IsBlank(head[i])) ++i;
  const size_t first = i;
  long pid = 0;
  while (i < head.size() && head[i] >= '0' && head[i] <= '9') {
    if (i - first == 9) return std::nullopt;
    pid = pid * 10 + (head[i] - '0');
    ++i;
  }
  if (i == first || pid == 0) return std::nullopt;
  while (i < head.size() && IsBlank(head[i])) ++i;
  if (i != head.size()) return std::nullopt;
  return pid;
}

std::optional<FlagHolder> LookAtFlag(std::string_view path) {
  return HolderOf(platform::LookAtFile(path, kFlagHead));
}

LoggedFlag LookAtFlagForLog(std::string_view path) {
  platform::FileLook look =
      platform::LookAtFile(path, kFlagHead, platform::LookDetail::kContentAndHostPath);
  return {std::move(look.hostPath), HolderOf(look)};
}

std::string AgeText(int64_t seconds) {
  if (seconds < 120) return std::to_string(seconds) + " s";
  if (seconds < 7200) return std::to_string(seconds / 60) + " min";
  return std::to_string(seconds / 3600) + " h";
}

}  // namespace vask
