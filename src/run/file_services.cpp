// The checked text-file services: each ends the run with its message when it fails.
#include "run/file_services.h"

#include "run/end_run.h"

namespace vask {

namespace {

void FailOnIoError(Run& run, std::string_view message, std::string_view name) {
  if (platform::IoResult() != 0)
    EndRun(run, ExitCode::FileFailure, std::string(message) + std::string(name));
}

}  // namespace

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

void OpenToReplace(Run& run, platform::TextFile& file, std::string_view name) {
  file.Assign(name);
  file.Rewrite();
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

void TouchFile(Run& run, std::string_view name) {
  OpenAppendOrCreate(run, run.workFile, name);
  CloseChecked(run, run.workFile, name);
}

}  // namespace vask
