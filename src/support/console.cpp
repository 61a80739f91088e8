// Reports on standard output, echoed into the run's log.
#include "support/console.h"

#include <string>

#include "platform/host.h"
#include "support/run_log.h"

namespace vask {
namespace {

RunLog* echo = nullptr;

void Show(std::string_view bytes) {
  platform::WriteStdout(bytes);
  if (echo != nullptr) echo->Echo(bytes);
}

}  // namespace

void Print(std::string_view text) { Show(text); }

void PrintLine(std::string_view text) {
  // One write for the line and its end; most lines fit the stack.
  constexpr size_t kShort = 256;
  if (text.size() + 2 > kShort) {
    Show(std::string(text) + "\r\n");
    return;
  }
  char line[kShort];
  text.copy(line, text.size());
  line[text.size()] = '\r';
  line[text.size() + 1] = '\n';
  Show(std::string_view(line, text.size() + 2));
}

void EchoTo(RunLog* log) { echo = log; }

}  // namespace vask
