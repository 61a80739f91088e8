// Bringing a node's request file and its backup into line, one direction at a time.
#include "recovery/merge.h"

#include "platform/host.h"
#include "run/end_run.h"
#include "run/file_services.h"
#include "support/console.h"
#include "support/text.h"

namespace vask {

namespace {

void FailIfIoError(Run& run, std::string_view message, const std::string& name) {
  if (platform::IoResult() != 0) EndRun(run, ExitCode::FileFailure, std::string(message) + name);
}

// Reads the target from its start until a line equals `wanted`.
bool TargetHolds(Run& run, const std::string& target, const std::string& wanted,
                 const MergeTexts& texts) {
  platform::TextFile file;
  OpenForReading(run, file, target);
  std::string line;
  for (;;) {
    line = UpcaseText(file.ReadLine());
    FailIfIoError(run, texts.readTarget, target);
    if (file.Eof() || line == wanted) break;
  }
  CloseChecked(run, file, target);
  return line == wanted;
}

void AppendLine(Run& run, const std::string& target, const std::string& line,
                const MergeTexts& texts) {
  platform::TextFile file;
  OpenAppendOrCreate(run, file, target);
  file.Write(line + "\r\n");
  FailIfIoError(run, texts.writeTarget, target);
  CloseChecked(run, file, target);
}

}  // namespace

void MergeMissingLines(Run& run, const std::string& source, const std::string& target,
                       const MergeTexts& texts) {
  bool appended = false;
  TouchFile(run, target);
  platform::TextFile in;
  OpenForReading(run, in, source);
  while (!in.Eof()) {
    std::string line = in.ReadLine();
    FailIfIoError(run, texts.readSource, source);
    // Someone else's bytes: a Ctrl-Z or NUL in a line would end it, or the file,
    // for some readers, so such a line is not copied.
    if (!FitsOneLine(line) || TargetHolds(run, target, UpcaseText(line), texts)) continue;
    appended = true;
    AppendLine(run, target, line, texts);
  }
  CloseChecked(run, in, source);
  PrintLine(appended ? texts.appended : texts.unchanged);
}

void RestoreRequest(Run& run) {
  static constexpr MergeTexts kTexts{
      "Can't read from backup file ", "Can't read from request file ",
      "Can't write to request file ", "restore request.", "request already created."};
  MergeMissingLines(run, run.nodeBase + run.settings.backupExt, run.nodeBase + ".req", kTexts);
}

void BackupFromRequest(Run& run) {
  static constexpr MergeTexts kTexts{"Can't read from request file ",
                                     "Can't read from backup file ", "Can't write to backup file ",
                                     "create from request.", "backup already created."};
  MergeMissingLines(run, run.nodeBase + ".req", run.nodeBase + run.settings.backupExt, kTexts);
}

}  // namespace vask
