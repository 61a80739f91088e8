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
  std::string line(text);
  line += "\r\n";
  Show(line);
}

void EchoTo(RunLog* log) { echo = log; }

}  // namespace vask
