// The checked file services: each ends the run with its message when it fails.
#include "run/file_services.h"

#include "platform/host.h"
#include "run/end_run.h"
#include "support/console.h"
#include "support/path.h"

namespace vask {

namespace {

// A directory as the messages name it: without its closing "\", but a root keeps it.
std::string ShownDir(std::string dir) {
  const bool root = dir == "\\" || (dir.size() == 3 && dir[1] == ':' && dir[2] == '\\');
  if (!root) StripTrailingBackslash(dir);
  return dir;
}

}  // namespace

void FailOnIoError(Run& run, std::string_view message, std::string_view name) {
  if (platform::IoResult() != platform::IoError::kNone)
    EndRunNaming(run, ExitCode::FileFailure, std::string(message) + std::string(name));
}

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

void WriteChecked(Run& run, platform::TextFile& file, std::string_view bytes,
                  std::string_view name) {
  file.Write(bytes);
  FailOnIoError(run, "Can't write to file ", name);
}

void PrintChecked(Run& run, std::string_view line) {
  PrintLine(line);
  if (const std::optional<platform::FailureNote>& lost = platform::StdoutFailure()) {
    // The log's reason: the write itself, not whatever failed since.
    platform::RestoreFailure(*lost);
    EndRun(run, ExitCode::FileFailure, "Can't write to standard output");
  }
}

void TouchFile(Run& run, std::string_view name) {
  OpenAppendOrCreate(run, run.workFile, name);
  CloseChecked(run, run.workFile, name);
}

bool FileThere(Run& run, std::string_view path, const std::string& dir) {
  const Presence presence = FilePresence(path);
  if (presence == Presence::kUnknown)
    EndRunNaming(run, ExitCode::FileFailure, "Can't read dir " + ShownDir(dir));
  return presence == Presence::kThere;
}

void MakeDirIfMissing(Run& run, const std::string& path) {
  if (OwnDirExists(path)) return;
  platform::MakeDir(path);
  // Another run may have made it between the test and the create.
  if (platform::IoResult() != platform::IoError::kNone && !OwnDirExists(path)) {
    EndRunNaming(run, ExitCode::FileFailure, "Can't create dir " + path);
  }
}

void RequireReadable(Run& run, const DirSearch& search, const std::string& dir) {
  switch (search.Outcome()) {
    case platform::IoError::kNone:
    case platform::IoError::kFileNotFound:
    case platform::IoError::kPathNotFound:
    case platform::IoError::kInvalidDrive:
    case platform::IoError::kNoMoreFiles:
      return;
    default:
      EndRunNaming(run, ExitCode::FileFailure, "Can't read dir " + ShownDir(dir));
  }
}

}  // namespace vask
