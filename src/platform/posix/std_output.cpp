// Standard output, written at once; a closed pipe or a full disk does not end the run.
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/host.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {
namespace {

// The first failure is the cause; later ones follow from it.
void NoteLostOutput(int code) {
  LayerState& layer = Layer();
  if (layer.stdoutFailure) return;
  errno = code;
  layer.stdoutFailure = FailureNote{HostError(), code, "standard output", ""};
}

}  // namespace

void WriteStdout(std::string_view bytes) {
  if (std::string* captured = Layer().capturedStdout) {
    captured->append(bytes);
    return;
  }
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of nothing at all would only repeat itself.
      NoteLostOutput(written < 0 ? errno : EIO);
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

const std::optional<FailureNote>& StdoutFailure() { return Layer().stdoutFailure; }

void CaptureStdout(std::string* sink) { Layer().capturedStdout = sink; }

void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace vask::platform
