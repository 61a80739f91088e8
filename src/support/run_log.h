// The log of one run, in binkd's form: "<mark> DD Mon HH:MM:SS [pid] text", LF ended.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/log_file.h"

namespace vask {

// binkd's marks: '+' the start and the end of a run, '-' what it printed, '?'
// a busy node, '!' a failure.
enum class LogMark : char { Run = '+', Output = '-', Busy = '?', Failure = '!' };

// Lines are kept until the configuration has said where the log goes; then
// they are written, and every later line at once. Nothing here changes what
// the run does or prints.
class RunLog {
 public:
  void Add(LogMark mark, std::string_view text);
  // Standard output, as printed: every line it completes is logged.
  void Echo(std::string_view printed);
  // The mark of the next line that Echo completes.
  void MarkNextLine(LogMark mark) { nextMark_ = mark; }
  // Where the log goes: a DOS path, empty for none. Only the first call decides.
  void Open(std::string_view dosPath);
  // Logs a line still without its end, and closes the file.
  void Finish();
  // The first failure to open or write the log; kNone when it had none.
  const platform::FailureNote& Failure() const { return file_.Failure(); }

 private:
  void Write(const std::string& line);

  // Only the open that decides reads the kept lines; off is for good, nothing
  // more is logged. So no kept or half-printed line is read after either.
  enum class State { Collecting, Writing, Off };
  State state_ = State::Collecting;
  platform::LogFile file_;
  std::vector<std::string> kept_;
  std::string partial_;
  LogMark nextMark_ = LogMark::Output;
};

// Bytes that would break a log line (CR, LF, other control bytes) in caret
// notation: "^M", "^J".
std::string LogSafeText(std::string_view text);

}  // namespace vask
