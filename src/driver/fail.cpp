// Ending a run: files closed, busy flag given back, message, exit code.
#include "driver/fail.h"

#include "platform/host.h"
#include "support/console.h"
#include "support/text.h"

namespace vask {

namespace {

void CloseQuietly(host::TextFile& file) {
  if (file.IsOpen()) file.Close();
  host::IoResult();
}

}  // namespace

void Fail(Run& run, std::string_view message, int code) {
  CloseQuietly(run.workFile);
  // Nothing of a request backup may stay in limbo after the run.
  CloseQuietly(run.backupFile);
  if (run.state.busyHeld) {
    const host::EndSignalsDeferred deferred;
    host::UnguardFile();
    host::TextFile flag;
    flag.Assign(run.state.busyName);
    flag.Erase();
    host::IoResult();
    run.state.busyHeld = false;
    run.state.busyName.clear();
  }
  // A message is a text like any other: at most 255 characters.
  if (!message.empty()) PrintLine(message.substr(0, kMaxText));
  throw RunEnd{code};
}

}  // namespace vask
