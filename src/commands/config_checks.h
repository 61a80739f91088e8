// CONFIG's checks: what a run with these settings needs of the host, asked without writing.
#pragma once

#include <string>
#include <vector>

#include "run/run.h"

namespace vask {

struct ConfigCheck {
  std::string name;  // "outbound", "log", "config file"
  bool ok = false;
  std::string where;  // the host path judged; empty when there is none
  std::string why;    // what was found, in a few words
};

// The outbound, the log and the configuration file, in that order.
std::vector<ConfigCheck> CheckConfig(const Run& run);

}  // namespace vask
