// A text-file handle: bound to a name without being opened; errors left pending.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/config_look.h"
#include "platform/dos/text_lines.h"
#include "platform/io_error.h"

namespace vask::platform {

struct DirRecord;  // the layer's own

// What an open leaves pending when a link holds the name, which it never
// follows; a directory missing on the way leaves the same.
inline constexpr IoError kLinkHoldsName = IoError::kPathNotFound;

// Every operation leaves its failure pending (platform::IoResult). Reads and
// writes are skipped while an error is pending; opening, closing and deleting
// are carried out regardless. No open locks other processes out. A name whose
// last component is a symbolic link is never opened, created or written
// through (only ResetConfig follows it); deleting it deletes the link.
class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();  // closes silently

  void Assign(std::string_view name);
  const std::string& Name() const { return name_; }  // as assigned
  bool IsOpen() const { return fd_ >= 0; }

  void Reset();  // opens the existing file for reading from its start
  // As Reset for the configuration file: a link in its place is followed
  // wherever it leads, and the file opened is judged by its owner and mode, as
  // its descriptor tells. Run as root, it must be root's and writable by no
  // group or others; run as another user, that user's or root's, and not
  // writable by others. Nothing is left pending for an absent entry.
  ConfigLook ResetConfig();
  void Rewrite();         // creates the file (cutting an existing one) for writing
  void Append();          // opens the existing file for writing at its end, end mark cut
  void AppendOrCreate();  // as Append, creating it when missing; never cuts it
  void OpenKeep();        // opens for writing, creating it when missing, never cutting
  void Close();           // fails when not open
  void Erase();           // deletes the bound file; the handle must not be open

  // Reading: the end is the physical end, or a run of Ctrl-Z bytes that
  // reaches it (the end mark); any other Ctrl-Z is data.
  // A line ends at CR LF, at a lone CR and at a lone LF.
  // A line comes back whole; one of kMaxLine bytes or more is a read error
  // (kReadFault), gives an empty line and leaves the rest unread.
  // A file opened by Append or AppendOrCreate can be read so too, from its
  // start, until the first write through the handle.
  // That reading ends at the file's size once its end mark was cut, or at the
  // physical end when that comes first.
  // A file that the open created is at its end without a host call.
  // Inside a OneMoment, Reset reads a file only as far as the size the moment
  // saw it at, unless the layer has opened it for writing since: the bytes
  // that another process added during the moment show from the next one on.
  bool Eof();
  std::string ReadLine();
  static constexpr size_t kMaxLine = size_t{1} << 20;
  // Whether the next line and its end lie in the bytes already read, so that
  // Eof and ReadLine give it without a host call.
  bool NextLineBuffered() const;
  // Where the next line starts: the bytes that the lines read so far and
  // their ends take. Only while the file is being read.
  uint64_t LineStart() const { return transferred_ - lines_.Unread(); }
  // Up to `count` bytes from `offset` on into `bytes`, as they lie in the
  // file, fewer at its end; no line rules, and the reading above goes on
  // where it was. Any open handle: every open lets the host read the file.
  void ReadAt(uint64_t offset, size_t count, std::string& bytes);

  // Writes the bytes at once; a write that cannot complete leaves the file as
  // it was before it. Append cuts the end mark; then the first write completes
  // the file's last line to CR LF before its bytes: LF after a lone CR, CR LF
  // after a last byte that is neither CR nor LF.
  void Write(std::string_view bytes);

  // Bytes read or written through this handle since it was opened.
  uint64_t Transferred() const { return transferred_; }
  // The open file's size now; nullopt when the host can't tell.
  std::optional<uint64_t> Size() const;

 private:
  enum class Use { kReading, kWriting, kAppending };  // kAppending: readable until a write
  enum class Opening { kFailed, kCreated, kFound };
  // Whether a file that an open may create is likely there already.
  enum class Likely { kMissing, kEither };
  enum class Found { kOpened, kMissing, kOther };

  // The open file's bytes as the line rules take them, up to readEnd_.
  class HostBytes {
   public:
    explicit HostBytes(TextFile& file) : file_(file) {}
    void Refill(std::string& chunk) { file_.ReadChunk(chunk); }

   private:
    TextFile& file_;
  };

  void ReadChunk(std::string& chunk);
  void OpenForReading(int follow);
  Opening OpenForWriting(int mode, Likely likely = Likely::kMissing);
  // A name the index holds in no other spelling: opened as it is found, or
  // created exclusively, so that a file another process made meanwhile is
  // never cut or written unchecked. nullopt: what the name leads to is to be
  // looked up as usual, and `mode` no longer cuts.
  std::optional<Opening> OpenUnseen(DirRecord& dir, const std::string& name, int& mode,
                                    Likely likely);
  // Opens `name` in `dir` when it is a plain file that may be written;
  // otherwise nothing is left open.
  Found OpenFound(DirRecord& dir, const std::string& name, int mode);
  void StartReading(uint64_t end);
  void TakeTail(Opening opening);
  void Opened(const DirRecord& dir, const std::string& name);
  // A read, write or close fails, as errno tells or as the layer decides:
  // the note names this file.
  void HoldOwnError(IoError layerError = IoError::kNone) const;

  std::string name_;
  // Where the open file is, for the note of a failure; the directory is the
  // layer's record of run `run_`.
  const DirRecord* dir_ = nullptr;
  uint64_t run_ = 0;
  std::string stored_;
  int fd_ = -1;
  Use use_ = Use::kReading;
  std::string_view lineCompletion_;  // what the first write puts before its bytes
  LineReader lines_;
  uint64_t readEnd_ = 0;  // reading stops there
  uint64_t transferred_ = 0;
  int64_t openedSize_ = -1;  // as the open just looked at it; -1: not looked at
};

}  // namespace vask::platform
