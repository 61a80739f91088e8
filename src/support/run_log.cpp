// The log of one run: kept until the configuration names the file, then written line by line.
#include "support/run_log.h"

#include "support/text.h"

namespace vask {

std::string LogSafeText(std::string_view text) { return CaretNotation(text); }

void RunLog::Add(LogMark mark, std::string_view text) {
  if (state_ == State::Off) return;
  std::string line(1, static_cast<char>(mark));
  line += ' ';
  line += platform::LogStamp();
  line += " [" + std::to_string(platform::ProcessId()) + "] ";
  line += LogSafeText(text);
  line += '\n';
  // The stamp is already in the line, so a kept line shows when it was added, not when it was
  // written.
  if (state_ == State::Collecting) {
    kept_.push_back(std::move(line));
  } else {
    Write(line);
  }
}

void RunLog::Echo(std::string_view printed) {
  if (state_ == State::Off) return;
  for (;;) {
    const size_t end = printed.find("\r\n");
    if (end == std::string_view::npos) break;
    partial_.append(printed.substr(0, end));
    Add(nextMark_, partial_);
    partial_.clear();
    // A mark set by MarkNextLine holds for one line only.
    nextMark_ = LogMark::Output;
    printed.remove_prefix(end + 2);
  }
  partial_.append(printed);
}

void RunLog::Open(std::string_view dosPath) {
  if (state_ != State::Collecting) return;
  if (dosPath.empty() || !file_.Open(dosPath)) {
    state_ = State::Off;
    return;
  }
  state_ = State::Writing;
  for (const std::string& line : kept_) Write(line);
}

void RunLog::Finish() {
  if (!partial_.empty()) Add(nextMark_, partial_);
  file_.Close();
  state_ = State::Off;
}

void RunLog::Write(const std::string& line) { file_.Append(line); }

}  // namespace vask
