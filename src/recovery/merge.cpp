// Bringing a node's request file and its backup into line, one direction at a time.
#include "recovery/merge.h"

#include <cstdint>
#include <unordered_set>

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

// The target's lines, folded: read once, only as far as a lookup needs, and
// kept current by the merge's own appends, so a merge is linear in its files.
// Each append finds the file at the size that was read and written, or
// another process changed it and it is read again from its start. (One that
// replaces the file by a rename while the merge holds the node's busy flag
// is not seen: the merge writes on into the file it opened.)
class TargetLines {
 public:
  TargetLines(Run& run, const std::string& name, const MergeTexts& texts)
      : run_(run), name_(name), texts_(texts) {}

  bool Holds(const std::string& folded) {
    if (lines_.contains(folded)) return true;
    if (!atEnd_ && ReadUntil(folded)) return true;
    // An empty target reads as one empty line.
    return folded.empty() && fileLines_ == 0 && !appended_;
  }

  // Whether the file, open for appending, is as this merge left it.
  bool Current(platform::TextFile& file) const { return atEnd_ && file.Size() == expected_; }

  void Appended(std::string folded, uint64_t bytes) {
    expected_ += bytes;
    appended_ = true;
    lines_.insert(std::move(folded));
  }

  void Forget() {
    lines_.clear();
    fileLines_ = 0;
    appended_ = atEnd_ = false;
  }

  void Close() {
    if (file_.IsOpen()) CloseChecked(run_, file_, name_);
  }

 private:
  bool ReadUntil(const std::string& wanted) {
    if (!file_.IsOpen()) OpenForReading(run_, file_, name_);
    for (;;) {
      const bool end = file_.Eof();
      FailIfIoError(run_, texts_.readTarget, name_);
      if (end) break;
      std::string line = UpcaseText(file_.ReadLine());
      FailIfIoError(run_, texts_.readTarget, name_);
      ++fileLines_;
      const bool found = line == wanted;
      lines_.insert(std::move(line));
      if (found) return true;
    }
    atEnd_ = true;
    expected_ = file_.Transferred();
    CloseChecked(run_, file_, name_);
    return false;
  }

  Run& run_;
  const std::string& name_;
  const MergeTexts& texts_;
  platform::TextFile file_;
  std::unordered_set<std::string> lines_;
  uint64_t fileLines_ = 0;
  uint64_t expected_ = 0;  // the file's size once read through, plus what was appended
  bool atEnd_ = false;
  bool appended_ = false;
};

// Appends through `out`, which stays open for the whole merge: each line is
// in the file before the next source line is read. False when the line
// turned out to be there after all.
bool AppendLine(Run& run, platform::TextFile& out, const std::string& target,
                const std::string& line, TargetLines& lines, const MergeTexts& texts) {
  std::string folded = UpcaseText(line);
  if (!lines.Current(out)) {
    // Opened again, as the file's name now leads, before it is read again.
    CloseChecked(run, out, target);
    OpenAppendOrCreate(run, out, target);
    lines.Forget();
    if (lines.Holds(folded)) return false;
  }
  const uint64_t before = out.Transferred();
  out.Write(line + "\r\n");
  FailIfIoError(run, texts.writeTarget, target);
  lines.Appended(std::move(folded), out.Transferred() - before);
  return true;
}

}  // namespace

void MergeMissingLines(Run& run, const std::string& source, const std::string& target,
                       const MergeTexts& texts) {
  bool appended = false;
  // Created now, even when nothing is appended.
  platform::TextFile out;
  OpenAppendOrCreate(run, out, target);
  TargetLines lines(run, target, texts);
  platform::TextFile in;
  OpenForReading(run, in, source);
  while (!in.Eof()) {
    std::string line = in.ReadLine();
    FailIfIoError(run, texts.readSource, source);
    // Someone else's bytes: a Ctrl-Z or NUL in a line would end it, or the file,
    // for some readers, so such a line is not copied.
    if (!FitsOneLine(line) || lines.Holds(UpcaseText(line))) continue;
    if (AppendLine(run, out, target, line, lines, texts)) appended = true;
  }
  lines.Close();
  CloseChecked(run, out, target);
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
