// Bringing a node's request file and its backup into line, one direction at a time.
#pragma once

#include <string>
#include <string_view>

#include "run/run.h"

namespace vask {

struct MergeTexts {
  std::string_view readSource;  // each is followed by the file's name
  std::string_view readTarget;
  std::string_view writeTarget;
  std::string_view appended;  // the report when a line was added
  std::string_view unchanged;
};

// Appends to `target` every line of `source` that it lacks (letter case aside).
void MergeMissingLines(Run& run, const std::string& source, const std::string& target,
                       const MergeTexts& texts);

void RestoreRequest(Run& run);     // backup into request file
void BackupFromRequest(Run& run);  // request file into backup

}  // namespace vask
