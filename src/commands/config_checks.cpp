// CONFIG's checks: what a run with these settings needs of the host, asked without writing.
#include "commands/config_checks.h"

#include "platform/write_access.h"

namespace vask {

namespace {

using platform::WriteAccess;

std::string AccessText(WriteAccess access, const char* wrongKind, const char* missing) {
  switch (access) {
    case WriteAccess::kWritable:
      return "writable";
    case WriteAccess::kMissing:
      return missing;
    case WriteAccess::kWrongKind:
      return wrongKind;
    case WriteAccess::kDenied:
      return "not writable by this user";
    case WriteAccess::kUnknown:
      break;
  }
  return "can't be told";
}

ConfigCheck Judged(std::string name, const platform::AccessLook& look, const char* wrongKind,
                   const char* missing) {
  return {std::move(name), look.access == WriteAccess::kWritable, look.hostPath,
          AccessText(look.access, wrongKind, missing)};
}

ConfigCheck OutboundCheck(const Settings& s) {
  return Judged("outbound", platform::DirWriteAccess(s.outboundDir), "is no directory",
                "does not exist");
}

ConfigCheck LogCheck(const Settings& s) {
  if (s.logFile.empty()) return {"log", true, "", "no log"};
  return Judged("log", platform::FileWriteAccess(s.logFile), "is no plain file",
                "its directory does not exist");
}

// The reading refuses every other file before CONFIG is reached.
ConfigCheck ConfigFileCheck(const ConfigLookup& lookup) {
  if (lookup.Read() == nullptr) return {"config file", true, "", "none read: built-in settings"};
  return {"config file", true, lookup.hostPath,
          "owner " + lookup.owner + ", mode " + lookup.mode + ""};
}

}  // namespace

std::vector<ConfigCheck> CheckConfig(const Run& run) {
  return {OutboundCheck(run.settings), LogCheck(run.settings), ConfigFileCheck(run.configLookup)};
}

}  // namespace vask
