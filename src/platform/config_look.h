// What opening the configuration file found there, and whom the host lets write it.
#pragma once

#include <string>

namespace vask::platform {

enum class ConfigFound {
  kAbsent,      // no entry of the name (nor a directory that could hold one)
  kOpened,      // open for reading: only the running user or root could have written it
  kUnreadable,  // an entry, a link too, but no plain file that can be read; the failure pending
  kUntrusted,   // a plain file that another user could have written: left closed
};

struct ConfigLook {
  ConfigFound found = ConfigFound::kAbsent;
  // kOpened and kUntrusted: the file judged, after every link, as the host
  // names it; its owner's name (the number when the user database has none);
  // its permission bits in octal ("0664").
  std::string hostPath;
  std::string owner;
  std::string mode;
};

}  // namespace vask::platform
