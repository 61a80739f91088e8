// The checked file services: each ends the run with its message when it fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/text_file.h"
#include "run/run.h"
#include "support/dir_search.h"

namespace vask {

// Each ends the run with its message and ExitCode::FileFailure when it fails.

// The one check of the pending error: the message, then the name.
void FailOnIoError(Run& run, std::string_view message, std::string_view name = {});

void OpenAppendOrCreate(Run& run, platform::TextFile& file, std::string_view name);
void OpenForReading(Run& run, platform::TextFile& file, std::string_view name);
void CloseChecked(Run& run, platform::TextFile& file, std::string_view name);
void DeleteChecked(Run& run, platform::TextFile& file, std::string_view name);
// "Can't write to file " and the name.
void WriteChecked(Run& run, platform::TextFile& file, std::string_view bytes,
                  std::string_view name);

// Calls `use` with each line of the open file up to its end; a read that
// fails ends the run with the message and the name.
template <typename Use>
void ReadEachLine(Run& run, platform::TextFile& file, std::string_view message,
                  std::string_view name, Use use) {
  while (!file.Eof()) {
    std::string line = file.ReadLine();
    FailOnIoError(run, message, name);
    use(std::move(line));
  }
  FailOnIoError(run, message, name);
}

// A line of a command whose output is all it makes (LIST, ADDR): once standard
// output lost a byte, the run ends "Can't write to standard output".
void PrintChecked(Run& run, std::string_view line);

// Makes the file exist, as it was when it did, through run.workFile.
void TouchFile(Run& run, std::string_view name);

// Whether the file is there; when `dir`, which would hold it, can't be read,
// the run ends with "Can't read dir " and `dir`: a file unseen is no file missing.
bool FileThere(Run& run, std::string_view path, const std::string& dir);

// A link in place of the directory is used by nobody: it could lead anywhere.
// "Can't create dir " and the path.
void MakeDirIfMissing(Run& run, const std::string& path);

// "Finds nothing" is no entry or no such directory; a directory that can't be
// read would look the same, and must end the run with "Can't read dir ".
void RequireReadable(Run& run, const DirSearch& search, const std::string& dir);

}  // namespace vask
