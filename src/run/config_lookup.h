// Where the run looked for its configuration file, and what it found at each place.
#pragma once

#include <string>
#include <vector>

namespace vask {

enum class ConfigPlace {
  kWorkingDir,     // the program's name with .cfg, in the current directory
  kBesideProgram,  // the same name in the program's directory
  kSystem,         // the system's file, where a package puts it
  kNamed,          // the one file VASK_CONFIG names
};

enum class ConfigFinding {
  kNotLooked,  // an earlier place decided
  kAbsent,     // no entry of the name
  kNoDrive,    // the place lies outside every drive of the map
  kRead,       // the file the settings came from
};

struct ConfigStep {
  ConfigPlace place;
  std::string dosPath;  // as opened; empty for kNoDrive
  ConfigFinding finding = ConfigFinding::kNotLooked;
};

// What the reading found, kept for CONFIG so that it tells this run's truth.
struct ConfigLookup {
  std::vector<ConfigStep> steps;  // in the order of the lookup
  // The file read, every link followed; its owner's name and its mode ("0644").
  std::string hostPath;
  std::string owner;
  std::string mode;

  const ConfigStep* Read() const {
    for (const ConfigStep& step : steps) {
      if (step.finding == ConfigFinding::kRead) return &step;
    }
    return nullptr;
  }
};

}  // namespace vask
