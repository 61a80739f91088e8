// Directory search, existence tests and the checked text-file services.
#include "support/file_services.h"

#include "run/end_run.h"

namespace vask {

namespace {

// The handle is left out, so the entry can still drive its search after each copy.
void CopyFound(const host::FoundEntry& found, SearchEntry& entry) {
  entry.attribute = found.attribute;
  entry.time = found.time;
  entry.size = found.size;
  entry.name = found.name;
  entry.link = found.link;
}

// Only the first match counts. A search that found one is still open and is closed here;
// run.searchResult keeps the outcome, 0 for a match.
bool Exists(Run& run, std::string_view path, uint16_t mask) {
  SearchEntry entry;
  bool found = FindFirstEntry(run, path, mask, entry);
  if (found) host::FindClose(entry.handle);
  return found;
}

void FailOnIoError(Run& run, std::string_view message, std::string_view name) {
  if (host::IoResult() != 0) Fail(run, std::string(message) + std::string(name), 10);
}

}  // namespace

// Without a match the entry's attribute, time, size, name and link stay as they were, so look at
// them only after true.
bool FindFirstEntry(Run& run, std::string_view pattern, uint16_t mask, SearchEntry& entry) {
  host::FoundEntry found;
  run.searchResult = static_cast<int16_t>(host::FindFirst(pattern, mask, entry.handle, found));
  if (run.searchResult == 0) CopyFound(found, entry);
  return run.searchResult == 0;
}

// Needs the entry that FindFirstEntry filled, since its handle carries the search on. After false
// the entry still describes the previous match.
bool FindNextEntry(Run& run, SearchEntry& entry) {
  host::FoundEntry found;
  run.searchResult = static_cast<int16_t>(host::FindNext(entry.handle, found));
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
    // A link to a directory passes for DirExists, but OwnDirExists goes on to the next match and
    // ends with false if none is left.
    if ((entry.attribute & host::kDirectory) != 0 && (links == Links::Followed || !entry.link)) {
      // Leaving before the search has run out, so it must be closed by hand.
      host::FindClose(entry.handle);
      return true;
    }
  }
  return false;
}

}  // namespace

bool DirExists(Run& run, std::string_view path) {
  return DirectoryFound(run, path, Links::Followed);
}

bool OwnDirExists(Run& run, std::string_view path) {
  return DirectoryFound(run, path, Links::Refused);
}

bool FileExists(Run& run, std::string_view path) { return Exists(run, path, kMaskFiles); }

void OpenAppendOrCreate(Run& run, host::TextFile& file, std::string_view name) {
  file.Assign(name);
  // One open: a file that another run creates meanwhile is appended to, never cut.
  file.AppendOrCreate();
  FailOnIoError(run, "Can't open file ", name);
}

void OpenForReading(Run& run, host::TextFile& file, std::string_view name) {
  file.Assign(name);
  file.Reset();
  FailOnIoError(run, "Can't open file ", name);
}

void CloseChecked(Run& run, host::TextFile& file, std::string_view name) {
  file.Close();
  FailOnIoError(run, "Can't close file ", name);
}

// `file` only carries the name to the erase and is bound to it anew, so pass one that is not open.
void DeleteChecked(Run& run, host::TextFile& file, std::string_view name) {
  file.Assign(name);
  file.Erase();
  FailOnIoError(run, "Can't delete file ", name);
}

}  // namespace vask
