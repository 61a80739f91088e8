// The configuration values of one run, with their built-in defaults.
#pragma once

#include <cstdint>
#include <string>

#include "run/fido_address.h"

namespace vask {

// The own address without a configuration file (README, "Configuration").
inline constexpr FidoAddress kBuiltInOwnAddress{2, 5020, 1, 0};

// How SEND writes a flow line: as a DOS path, or as the file's host path, which
// a Linux mailer opens with no translation of its own.
enum class FlowPaths { kDos, kHost };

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
  FlowPaths flowPaths = FlowPaths::kDos;
  // The log file, a DOS path; empty for none.
  std::string logFile;
};

// The names of a directory's request backups, for a search.
inline std::string BackupPattern(const Settings& s) { return "\\????????" + s.backupExt; }

}  // namespace vask
