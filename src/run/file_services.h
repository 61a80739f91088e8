// Directory search, existence tests and the checked text-file services.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/text_file.h"
#include "run/run.h"

namespace vask {

inline constexpr uint16_t kMaskDirectories = 16;  // directories, plain files too
inline constexpr uint16_t kMaskFiles = 39;        // every file, no directories

struct SearchEntry {
  platform::SearchHandle handle = 0;
  uint8_t attribute = 0;
  uint32_t time = 0;
  uint32_t size = 0;
  std::string name;
  bool link = false;  // the entry is a symbolic link to what it describes
};

// Both set run.searchResult and answer whether the entry holds a match.
bool FindFirstEntry(Run& run, std::string_view pattern, uint16_t mask, SearchEntry& entry);
bool FindNextEntry(Run& run, SearchEntry& entry);

// True for a directory only, also one reached through a link.
bool DirExists(std::string_view path);
// True for a directory that is no link: the outbound's own zone and point
// directories, which another user must not redirect.
bool OwnDirExists(std::string_view path);
bool FileExists(std::string_view path);

// Each ends the run with its message and exit code 10 when it fails.
void OpenAppendOrCreate(Run& run, platform::TextFile& file, std::string_view name);
void OpenForReading(Run& run, platform::TextFile& file, std::string_view name);
void CloseChecked(Run& run, platform::TextFile& file, std::string_view name);
void DeleteChecked(Run& run, platform::TextFile& file, std::string_view name);

}  // namespace vask
