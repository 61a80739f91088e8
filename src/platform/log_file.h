// An append-only log file on the host, and the stamp of its lines.
#pragma once

#include <string>
#include <string_view>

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
  // is taken.
  bool Open(std::string_view dosPath);
  bool IsOpen() const { return fd_ >= 0; }
  // Writes the line with one write call; a failure is ignored.
  void Append(std::string_view line);
  void Close();

 private:
  int fd_ = -1;
};

// "24 Dec 08:15:00": the local time now, as binkd stamps its log lines.
std::string LogStamp();
long ProcessId();

}  // namespace vask::platform
