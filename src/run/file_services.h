// The checked text-file services: each ends the run with its message when it fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_file.h"
#include "run/run.h"
#include "support/dir_search.h"

namespace vask {

// Each ends the run with its message and ExitCode::FileFailure when it fails.
void OpenAppendOrCreate(Run& run, platform::TextFile& file, std::string_view name);
void OpenForReading(Run& run, platform::TextFile& file, std::string_view name);
// Creates the file for writing, cutting one that exists.
void OpenToReplace(Run& run, platform::TextFile& file, std::string_view name);
void CloseChecked(Run& run, platform::TextFile& file, std::string_view name);
void DeleteChecked(Run& run, platform::TextFile& file, std::string_view name);

// Makes the file exist, as it was when it did, through run.workFile.
void TouchFile(Run& run, std::string_view name);

}  // namespace vask
