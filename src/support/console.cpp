// Reports on standard output.
#include "support/console.h"

#include <string>

#include "platform/host.h"

namespace vask {

void Print(std::string_view text) { host::WriteStdout(text); }

void PrintLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  host::WriteStdout(line);
}

}  // namespace vask
