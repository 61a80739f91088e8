// FREQ: request lines with their passwords, mirrored into the backup.
#include "outbound/freq.h"

#include "address/node_names.h"
#include "outbound/flow_file.h"
#include "run/file_services.h"
#include "support/console.h"
#include "support/text.h"

namespace vask {

namespace {

// The backup gets exactly the bytes of the request file, in the same order.
void WriteBoth(Run& run, const std::string& text) {
  run.workFile.Write(text);
  if (run.settings.recover) run.backupFile.Write(text);
}

void WriteRequestLines(Run& run) {
  const int n = run.ArgCount();
  const char option = run.settings.optionChar;
  // A line goes out whole with its line end, so that a failed write never
  // leaves a request without its password or a line without its end.
  std::string line;
  for (int i = run.state.argIndex; i <= n - 1;) {
    const std::string& current = run.args[i];
    if (FirstChar(current) != option) line += FirstChar(current) == '!' ? " " + current : current;
    ++i;
    const std::string& previous = current;
    const std::string& next = run.args[i];
    if (FirstChar(next) != '!' && FirstChar(previous) != option) {
      WriteBoth(run, line + "\r\n");
      line.clear();
    }
    if (FirstChar(next) == '!') --run.state.fileCount;
    FailOnIoError(run, "Can't create request file");
  }
}

}  // namespace

namespace {

void OpenBackup(Run& run, const std::string& backup, BackupStart start) {
  if (start == BackupStart::Continue) {
    OpenAppendOrCreate(run, run.backupFile, backup);
    return;
  }
  // Cut in place, so that the file keeps its owner and mode.
  run.backupFile.Assign(backup);
  run.backupFile.Rewrite();
  FailOnIoError(run, "Can't open file ", backup);
}

}  // namespace

void RequestFiles(Run& run, BackupStart start) {
  const Settings& s = run.settings;
  if (s.createLo) {
    TouchFile(run, FlowFileName(run));
  }
  const std::string request = run.nodeBase + kRequestExt;
  const std::string backup = run.nodeBase + s.backupExt;
  OpenAppendOrCreate(run, run.workFile, request);
  if (s.recover) OpenBackup(run, backup, start);
  WriteRequestLines(run);
  CloseChecked(run, run.workFile, request);
  if (s.recover) CloseChecked(run, run.backupFile, backup);
  PrintLine(std::to_string(run.state.fileCount) + " file(s) requested from " + run.addressText);
}

}  // namespace vask
