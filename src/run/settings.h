// The configuration values of one run, with their built-in defaults.
#pragma once

#include <cstdint>
#include <string>

#include "address/address_text.h"

namespace vask {

// The own address without a configuration file (README, "Configuration").
inline constexpr FidoAddress kBuiltInOwnAddress{2, 5020, 1, 0};

inline constexpr const char* kBackupBase = "\\????????";

struct Settings {
  int16_t defaultZone = 2;
  std::string flavour = "f";
  std::string outboundDir = "d:\\bbs\\echo\\out";
  std::string inboundDir = "d:\\bbs\\echo\\in";
  std::string protInboundDir = "d:\\bbs\\echo\\in";
  bool createLo = true;
  bool useBusy = true;
  bool recover = false;
  bool xeniaMode = false;
  char optionChar = '-';
  std::string backupExt = ".bac";
  std::string backupPattern = std::string(kBackupBase) + ".bac";
  std::string requestPattern = "\\????????.req";
  // The log file, a DOS path; empty for none.
  std::string logFile;
};

}  // namespace vask
