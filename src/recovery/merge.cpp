// Bringing a node's request file and its backup into line, one direction at a time.
#include "recovery/merge.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "address/node_names.h"
#include "platform/host.h"
#include "run/end_run.h"
#include "run/file_services.h"
#include "support/console.h"
#include "support/text.h"

namespace vask {

namespace {

// The target's lines, folded: read once, through the handle that appends to
// it, only as far as a lookup needs, and kept current by the merge's own
// appends, so a merge is linear in its files. Each write finds the file at the
// size that was read and written, or another process changed it and it is
// read again from its start. (One that replaces the file by a rename while the
// merge holds the node's busy flag is not seen: the merge writes on into the
// file it opened.)
class TargetLines {
 public:
  TargetLines(Run& run, platform::TextFile& file, const std::string& name, const MergeTexts& texts)
      : run_(run), file_(file), name_(name), texts_(texts), lines_(run.mergeLines) {
    lines_.Clear();
  }

  bool Holds(const std::string& folded) {
    if (lines_.Contains(folded)) return true;
    if (!atEnd_ && ReadUntil(folded)) return true;
    // An empty target reads as one empty line.
    return folded.empty() && fileLines_ == 0 && !added_;
  }

  // The line counts as present from now on: it is on its way into the file.
  void Add(const std::string& folded) {
    added_ = true;
    lines_.Insert(folded);
  }

  // Whether the file is as this merge left it.
  bool Current() const { return atEnd_ && file_.Size() == expected_; }

  void Written(uint64_t bytes) { expected_ += bytes; }

  // The file was opened again: nothing of it is known.
  void Forget() {
    lines_.Clear();
    fileLines_ = 0;
    added_ = atEnd_ = false;
  }

 private:
  bool ReadUntil(const std::string& wanted) {
    for (;;) {
      const bool end = file_.Eof();
      FailOnIoError(run_, texts_.readTarget, name_);
      if (end) break;
      std::string line = file_.ReadLine();
      UpcaseInPlace(line);
      FailOnIoError(run_, texts_.readTarget, name_);
      ++fileLines_;
      const bool found = line == wanted;
      lines_.Insert(line);
      if (found) return true;
    }
    atEnd_ = true;
    // Read before the first write since the open: that is all it holds.
    expected_ = file_.Transferred();
    return false;
  }

  Run& run_;
  platform::TextFile& file_;
  const std::string& name_;
  const MergeTexts& texts_;
  LineSet& lines_;  // the run's, so that its room serves every merge
  uint64_t fileLines_ = 0;
  uint64_t expected_ = 0;  // the file's size once read through, plus what was written
  bool atEnd_ = false;
  bool added_ = false;
};

struct MissingLine {
  std::string text;
  std::string folded;
};

// Appends the lines through `out`, which stays open for the whole merge.
class Appender {
 public:
  Appender(Run& run, platform::TextFile& out, const std::string& target, TargetLines& lines,
           const MergeTexts& texts)
      : run_(run), out_(out), target_(target), lines_(lines), texts_(texts) {}

  void Queue(std::string line) {
    std::string folded = UpcaseText(line);
    if (lines_.Holds(folded)) return;
    lines_.Add(folded);
    queued_.push_back({std::move(line), std::move(folded)});
  }

  // The lines queued go into the file in one write.
  void Flush() {
    if (queued_.empty()) return;
    if (!lines_.Current()) ReadAgain();
    std::string bytes;
    for (const MissingLine& line : queued_) bytes += line.text + "\r\n";
    if (!Write(bytes)) {
      // A write that fails leaves the file as it was: then the lines go in one
      // write each, so every line before the one that does not fit stays.
      if (!lines_.Current()) EndRunNaming(run_, ExitCode::FileFailure, Failure());
      for (const MissingLine& line : queued_) {
        if (!Write(line.text + "\r\n")) EndRunNaming(run_, ExitCode::FileFailure, Failure());
      }
    }
    appended_ = appended_ || !queued_.empty();
    queued_.clear();
  }

  bool Appended() const { return appended_; }

 private:
  // Opened again, as the file's name now leads, and read again from its
  // start; the queued lines that it holds now are dropped.
  void ReadAgain() {
    CloseChecked(run_, out_, target_);
    OpenAppendOrCreate(run_, out_, target_);
    lines_.Forget();
    std::vector<MissingLine> still;
    for (MissingLine& line : queued_) {
      if (lines_.Holds(line.folded)) continue;
      lines_.Add(line.folded);
      still.push_back(std::move(line));
    }
    queued_ = std::move(still);
  }

  bool Write(const std::string& bytes) {
    if (bytes.empty()) return true;
    const uint64_t before = out_.Transferred();
    out_.Write(bytes);
    // Not the end yet: Flush tries the lines again, one write each.
    if (platform::IoResult() != platform::IoError::kNone) return false;
    lines_.Written(out_.Transferred() - before);
    return true;
  }

  std::string Failure() const { return std::string(texts_.writeTarget) + target_; }

  Run& run_;
  platform::TextFile& out_;
  const std::string& target_;
  TargetLines& lines_;
  const MergeTexts& texts_;
  std::vector<MissingLine> queued_;
  bool appended_ = false;
};

}  // namespace

void MergeMissingLines(Run& run, const std::string& source, const std::string& target,
                       const MergeTexts& texts) {
  // Created now, even when nothing is appended.
  platform::TextFile& out = run.mergeTarget;
  OpenAppendOrCreate(run, out, target);
  TargetLines lines(run, out, target, texts);
  Appender appender(run, out, target, lines, texts);
  platform::TextFile& in = run.mergeSource;
  OpenForReading(run, in, source);
  while (!in.Eof()) {
    std::string line = in.ReadLine();
    FailOnIoError(run, texts.readSource, source);
    // Someone else's bytes: a Ctrl-Z or NUL in a line would end it, or the file,
    // for some readers, so such a line is not copied.
    if (FitsOneLine(line)) appender.Queue(std::move(line));
    // Each line is in the file before the source is read again.
    if (!in.NextLineBuffered()) appender.Flush();
  }
  appender.Flush();
  CloseChecked(run, out, target);
  CloseChecked(run, in, source);
  PrintLine(appender.Appended() ? texts.appended : texts.unchanged);
}

void RestoreRequest(Run& run) {
  static constexpr MergeTexts kTexts{
      "Can't read from backup file ", "Can't read from request file ",
      "Can't write to request file ", "restore request.", "request already created."};
  MergeMissingLines(run, JoinInto(run.names.backup, run.nodeBase, run.settings.backupExt),
                    JoinInto(run.names.request, run.nodeBase, kRequestExt), kTexts);
}

void BackupFromRequest(Run& run) {
  static constexpr MergeTexts kTexts{"Can't read from request file ",
                                     "Can't read from backup file ", "Can't write to backup file ",
                                     "create from request.", "backup already created."};
  MergeMissingLines(run, JoinInto(run.names.request, run.nodeBase, kRequestExt),
                    JoinInto(run.names.backup, run.nodeBase, run.settings.backupExt), kTexts);
}

}  // namespace vask
