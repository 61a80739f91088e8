// Directory search, existence tests and the checked text-file services.
#include "run/file_services.h"

#include "run/end_run.h"

namespace vask {

namespace {

void CopyFound(const platform::FoundEntry& found, SearchEntry& entry) {
  entry.attribute = found.attribute;
  entry.time = found.time;
  entry.size = found.size;
  entry.name = found.name;
  entry.link = found.link;
}

bool Exists(Run& run, std::string_view path, uint16_t mask) {
  SearchEntry entry;
  bool found = FindFirstEntry(run, path, mask, entry);
  if (found) platform::FindClose(entry.handle);
  return found;
}

void FailOnIoError(Run& run, std::string_view message, std::string_view name) {
  if (platform::IoResult() != 0)
    EndRun(run, ExitCode::FileFailure, std::string(message) + std::string(name));
}

}  // namespace

bool FindFirstEntry(Run& run, std::string_view pattern, uint16_t mask, SearchEntry& entry) {
  platform::FoundEntry found;
  run.searchResult = static_cast<int16_t>(platform::FindFirst(pattern, mask, entry.handle, found));
  if (run.searchResult == 0) CopyFound(found, entry);
  return run.searchResult == 0;
}

bool FindNextEntry(Run& run, SearchEntry& entry) {
  platform::FoundEntry found;
  run.searchResult = static_cast<int16_t>(platform::FindNext(entry.handle, found));
  if (run.searchResult == 0) CopyFound(found, entry);
  return run.searchResult == 0;
}

namespace {

enum class Links { Followed, Refused };

// The search delivers plain files too; only a directory counts.
bool DirectoryFound(Run& run, std::string_view path, Links links) {
  SearchEntry entry;
  for (bool f = FindFirstEntry(run, path, kMaskDirectories, entry); f;
       f = FindNextEntry(run, entry)) {
    if ((entry.attribute & platform::kDirectory) != 0 &&
        (links == Links::Followed || !entry.link)) {
      platform::FindClose(entry.handle);
      return true;
    }
  }
  return false;
}

}  // namespace

bool DirExists(std::string_view path) { return DirectoryFound(run, path, Links::Followed); }

bool OwnDirExists(std::string_view path) { return DirectoryFound(run, path, Links::Refused); }

bool FileExists(std::string_view path) { return Exists(run, path, kMaskFiles); }

void OpenAppendOrCreate(Run& run, platform::TextFile& file, std::string_view name) {
  file.Assign(name);
  // One open: a file that another run creates meanwhile is appended to, never cut.
  file.AppendOrCreate();
  FailOnIoError(run, "Can't open file ", name);
}

void OpenForReading(Run& run, platform::TextFile& file, std::string_view name) {
  file.Assign(name);
  file.Reset();
  FailOnIoError(run, "Can't open file ", name);
}

void CloseChecked(Run& run, platform::TextFile& file, std::string_view name) {
  file.Close();
  FailOnIoError(run, "Can't close file ", name);
}

void DeleteChecked(Run& run, platform::TextFile& file, std::string_view name) {
  file.Assign(name);
  file.Erase();
  FailOnIoError(run, "Can't delete file ", name);
}

}  // namespace vask
