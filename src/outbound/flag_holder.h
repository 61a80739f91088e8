// Who holds a busy or call flag: its age, the process number written in it, whether that runs here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_facts.h"
#include "platform/file_look.h"

namespace vask {

struct FlagHolder {
  int64_t age = 0;          // seconds since its last change; never negative
  std::optional<long> pid;  // none when nothing, or no number, is written in it
  platform::ProcessState state = platform::ProcessState::kUnknown;
  platform::FileStamp stamp;
};

// binkd writes its process number and a line end. Blanks around it are
// allowed; anything else, or more than nine digits, or 0, is no number.
std::optional<long> PidInFlag(std::string_view head);

// nullopt when the flag is gone or is no plain file.
std::optional<FlagHolder> LookAtFlag(std::string_view path);

struct LoggedFlag {
  std::string hostPath;              // empty when the name leads to no entry
  std::optional<FlagHolder> holder;  // as LookAtFlag
};

// LookAtFlag, and where the flag lies on the host: what the log tells of a busy node.
LoggedFlag LookAtFlagForLog(std::string_view path);

// "45 s", "12 min", "13 h": the unit that keeps the number short.
std::string AgeText(int64_t seconds);

}  // namespace vask
