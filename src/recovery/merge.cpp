// Bringing a node's request file and its backup into line, one direction at a time.
#include "recovery/merge.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "address/node_names.h"
#include "platform/host.h"
#include "run/end_run.h"
#include "run/file_services.h"
#include "support/console.h"
#include "support/line_set.h"
#include "support/text.h"

namespace vask {

namespace {

// The target's lines, folded, known by their hash and where they lie: read
// once, through the handle that appends to it, only as far as a lookup needs,
// and kept current by the merge's own appends, so a merge is linear in its
// files and its memory follows the number of lines, not their bytes. A hash
// that matches is read again where its line lies before the line counts.
// Each write finds the file at the size that was read and written, or another
// process changed it and it is read again from its start. (One that replaces
// the file by a rename while the merge holds the node's busy flag is not seen:
// the merge writes on into the file it opened.)
//
// Positions: the file's own bytes as read, then the lines written, then the
// lines still to be written, each with its CR LF. The written ones lie in the
// file further on by the line end that the first write completed.
//
// A small target keeps its bytes as read and written, and a hash that
// matches is told from them without a read: most request files and backups
// are a few lines. Past kKeptBytes they are let go and every match is read
// again, so memory still follows the number of lines.
class TargetLines {
 public:
  TargetLines(Run& run, platform::TextFile& file, const std::string& name, const MergeTexts& texts)
      : run_(run),
        file_(file),
        name_(name),
        texts_(texts),
        lines_(run.mergeLines),
        kept_(run.mergeKept) {
    lines_.Clear();
    kept_.clear();
  }

  // A line the target lacks counts as present from now on: it is on its way
  // into the file.
  void AddIfMissing(const std::string& text, const std::string& folded) {
    const uint64_t hash = lines_.HashLine(folded);
    if (Holds(hash, folded)) return;
    added_ = true;
    lines_.Insert(hash, writtenEnd_ + pending_.size());
    pending_ += text;
    pending_ += "\r\n";
  }

  // The lines to be written, each with its CR LF.
  const std::string& Pending() const { return pending_; }

  // Whether the file is as this merge left it.
  bool Current() const { return atEnd_ && file_.Size() == expected_; }

  // The first `lineBytes` of the pending lines went into the file as
  // `transferred` bytes.
  void Written(size_t lineBytes, uint64_t transferred) {
    Keep(written_, std::string_view(pending_).substr(0, lineBytes), written_.size() + lineBytes);
    pending_.erase(0, lineBytes);
    writtenEnd_ += lineBytes;
    expected_ += transferred;
    shift_ += transferred - lineBytes;
  }

  // The file was opened again: nothing of it is known. The pending lines are
  // the caller's to look up again.
  std::string Forget() {
    lines_.Clear();
    fileLines_ = fileEnd_ = writtenEnd_ = expected_ = shift_ = 0;
    added_ = atEnd_ = false;
    window_.clear();
    kept_.clear();
    written_.clear();
    keeping_ = true;
    return std::exchange(pending_, std::string());
  }

 private:
  static constexpr uint64_t kWindow = 4096;

  bool Holds(uint64_t hash, const std::string& folded) {
    if (Known(hash, folded)) return true;
    if (!atEnd_ && ReadUntil(folded, hash)) return true;
    // An empty target reads as one empty line.
    return folded.empty() && fileLines_ == 0 && !added_;
  }
  // 16 windows: a request file of a thousand or more lines, and little next
  // to the room the run's line set may keep between merges (2 MiB).
  static constexpr size_t kKeptBytes = size_t{64} << 10;

  // `bytes`, and up to `size` their line end, go at the end of `into` while
  // the target is small. A line end is kept as LF: only where it lies counts.
  void Keep(std::string& into, std::string_view bytes, size_t size) {
    if (!keeping_) return;
    if (kept_.size() + written_.size() + size - into.size() > kKeptBytes) {
      keeping_ = false;
      kept_.clear();
      written_.clear();
      return;
    }
    into.append(bytes);
    // One or two bytes: cheaper one at a time than as a resize.
    while (into.size() < size) into.push_back('\n');
  }

  bool Known(uint64_t hash, const std::string& folded) {
    return lines_.Contains(hash, [&](uint64_t at) { return IsAt(at, folded); });
  }

  bool ReadUntil(const std::string& wanted, uint64_t wantedHash) {
    for (;;) {
      const bool end = file_.Eof();
      FailOnIoError(run_, texts_.readTarget, name_);
      if (end) break;
      const uint64_t at = file_.LineStart();
      std::string line = file_.ReadLine();
      FailOnIoError(run_, texts_.readTarget, name_);
      ++fileLines_;
      // Nothing is written before the file is read through.
      fileEnd_ = writtenEnd_ = file_.LineStart();
      Keep(kept_, line, fileEnd_);
      UpcaseInPlace(line);
      if (line == wanted) {
        lines_.Insert(wantedHash, at);
        return true;
      }
      // A line the file holds twice takes room once.
      const uint64_t hash = lines_.HashLine(line);
      if (!Known(hash, line)) lines_.Insert(hash, at);
    }
    atEnd_ = true;
    // Read before the first write since the open: that is all it holds.
    expected_ = file_.Transferred();
    return false;
  }

  // Whether the line at position `at` is `folded`.
  bool IsAt(uint64_t at, const std::string& folded) {
    if (at >= writtenEnd_)
      return LineStartsWith(std::string_view(pending_).substr(at - writtenEnd_), folded);
    const bool inFile = at < fileEnd_;
    if (keeping_) {
      return LineStartsWith(inFile ? std::string_view(kept_).substr(at)
                                   : std::string_view(written_).substr(at - fileEnd_),
                            folded);
    }
    const uint64_t end = inFile ? fileEnd_ : writtenEnd_;
    const uint64_t need = std::min<uint64_t>(folded.size() + 1, end - at);
    if (at < windowAt_ || at + need > windowAt_ + window_.size()) {
      // A block that holds `at`: the next look, a line before or after this
      // one, is likely in it too.
      const uint64_t start = std::max(at - at % kWindow, inFile ? 0 : fileEnd_);
      const uint64_t count = std::min(std::max<uint64_t>(kWindow, at - start + need), end - start);
      windowAt_ = start;
      file_.ReadAt(start + (inFile ? 0 : shift_), count, window_);
      FailOnIoError(run_, texts_.readTarget, name_);
      // Shorter than it was: another process changed it, and the line is
      // taken for missing rather than lost.
      if (window_.size() < count) {
        window_.clear();
        return false;
      }
    }
    // The window ends past the line's end, or where the file's bytes as read
    // end, which ends a line too.
    return LineStartsWith(std::string_view(window_).substr(at - windowAt_), folded);
  }

  Run& run_;
  platform::TextFile& file_;
  const std::string& name_;
  const MergeTexts& texts_;
  LineSet& lines_;  // the run's, so that its room serves every merge
  std::string pending_;
  std::string window_;   // the file's bytes from windowAt_ on, read back
  std::string& kept_;    // the file's bytes as read, while keeping_; the run's room
  std::string written_;  // the lines written, while keeping_
  bool keeping_ = true;
  uint64_t windowAt_ = 0;
  uint64_t fileLines_ = 0;
  uint64_t fileEnd_ = 0;     // where the file's bytes as read end
  uint64_t writtenEnd_ = 0;  // where the lines written end, as positions go
  uint64_t shift_ = 0;       // how much further on in the file the written lines lie
  uint64_t expected_ = 0;    // the file's size once read through, plus what was written
  bool atEnd_ = false;
  bool added_ = false;
};

// Appends the lines through `out`, which stays open for the whole merge.
class Appender {
 public:
  Appender(Run& run, platform::TextFile& out, const std::string& target, TargetLines& lines,
           const MergeTexts& texts)
      : run_(run), out_(out), target_(target), lines_(lines), texts_(texts) {}

  void Queue(const std::string& line) { lines_.AddIfMissing(line, UpcaseText(line)); }

  // The lines queued go into the file in one write.
  void Flush() {
    if (lines_.Pending().empty()) return;
    if (!lines_.Current()) ReadAgain();
    if (lines_.Pending().empty()) return;
    appended_ = true;
    if (Write(lines_.Pending().size())) return;
    // A write that fails leaves the file as it was: then the lines go in one
    // write each, so every line before the one that does not fit stays.
    if (!lines_.Current()) EndRunNaming(run_, ExitCode::FileFailure, Failure());
    while (!lines_.Pending().empty()) {
      if (!Write(lines_.Pending().find("\r\n") + 2)) {
        EndRunNaming(run_, ExitCode::FileFailure, Failure());
      }
    }
  }

  bool Appended() const { return appended_; }

 private:
  // Opened again, as the file's name now leads, and read again from its
  // start; the queued lines that it holds now are dropped.
  void ReadAgain() {
    CloseChecked(run_, out_, target_);
    OpenAppendOrCreate(run_, out_, target_);
    const std::string queued = lines_.Forget();
    for (size_t from = 0; from < queued.size();) {
      const size_t end = queued.find("\r\n", from);
      Queue(queued.substr(from, end - from));
      from = end + 2;
    }
  }

  // The first `bytes` of the pending lines.
  bool Write(size_t bytes) {
    const uint64_t before = out_.Transferred();
    out_.Write(std::string_view(lines_.Pending()).substr(0, bytes));
    // Not the end yet: Flush tries the lines again, one write each.
    if (platform::IoResult() != platform::IoError::kNone) return false;
    lines_.Written(bytes, out_.Transferred() - before);
    return true;
  }

  std::string Failure() const { return std::string(texts_.writeTarget) + target_; }

  Run& run_;
  platform::TextFile& out_;
  const std::string& target_;
  TargetLines& lines_;
  const MergeTexts& texts_;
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
    if (FitsOneLine(line)) appender.Queue(line);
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
