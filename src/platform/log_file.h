// An append-only log file on the host, and the stamp of its lines.
#pragma once

#include <string>
#include <string_view>

#include "platform/failure_note.h"

namespace vask::platform {

// Opened for appending (O_APPEND), so lines of concurrent runs never tear.
// Nothing of it touches the pending I/O error or the last failure: a log that
// can't be written changes nothing else.
class LogFile {
 public:
  LogFile() = default;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile();

  // Opens or creates the DOS path's file; false when that can't be done. The
  // last component is never followed when it is a link, and only a plain file
  // is taken. One it creates is 0660 whatever the umask: every member of the
  // group appends to it.
  bool Open(std::string_view dosPath);
  bool IsOpen() const { return fd_ >= 0; }
  // Writes the line with one write call; a failure is ignored.
  void Append(std::string_view line);
  void Close();
  // The first failure to open or to write, told as the last failure is;
  // kNone when there was none.
  const FailureNote& Failure() const { return failure_; }

 private:
  void NoteFailure(IoError error, int hostErrno, std::string_view dosPath, std::string hostPath);

  int fd_ = -1;
  std::string dosPath_;
  std::string hostPath_;
  FailureNote failure_;
};

// "24 Dec 08:15:00": the local time now, as binkd stamps its log lines.
std::string LogStamp();
long ProcessId();

}  // namespace vask::platform
