// ADDR: which address each given outbound file name stands for.
#include "commands/addr.h"

#include "address/outbound_name.h"
#include "platform/host.h"
#include "run/end_run.h"
#include "run/file_services.h"
#include "support/path.h"
#include "support/text.h"
#include "support/written_path.h"

namespace vask {

namespace {

// A bare name stands in the current directory. The root already ends in "\".
std::string InCurrentDir(const std::string& name) {
  std::string dir = platform::CurrentDir(platform::CurrentDrive());
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir + name;
}

}  // namespace

void LookupAddresses(Run& run) {
  for (int i = run.state.argIndex; i <= run.ArgCount(); ++i) {
    const std::string& arg = run.args[i];
    if (FirstChar(arg) == run.settings.optionChar) continue;
    const PathRead read = ReadWrittenPath(arg);
    if (read.outcome == PathWritten::kOutsideDrives) {
      SayOutsideDrives(arg);
      PrintChecked(run, "Filename " + CaretNotation(arg) + " mean no address");
      continue;
    }
    const std::string text =
        SplitPath(read.dos, PathLimits::Whole).dir.empty() ? InCurrentDir(read.dos) : read.dos;
    FidoAddress address;
    // A line break in the name would print a report line of its own.
    const std::string shown = CaretNotation(text);
    if (DecodeOutboundName(run.settings, text, address, run.addressText)) {
      PrintChecked(run, "Filename " + shown + " mean address " + run.addressText);
    } else {
      PrintChecked(run, "Filename " + shown + " mean no address");
    }
  }
}

}  // namespace vask
