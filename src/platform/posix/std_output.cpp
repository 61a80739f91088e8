// Standard output, written at once; a closed pipe or a full disk does not end the run.
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/dos/cp866.h"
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

// The errno of a write that lost bytes; 0 when all arrived.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A write of nothing at all would only repeat itself.
    if (written <= 0) return written < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

void Send(std::string_view bytes) {
  if (const int lost = WriteAll(STDOUT_FILENO, bytes); lost != 0) NoteLostOutput(lost);
}

}  // namespace

void WriteStdout(std::string_view bytes) {
  const LayerState& layer = Layer();
  if (std::string* captured = layer.capturedStdout) {
    captured->append(bytes);
    return;
  }
  if (layer.stdoutCharset == StdoutCharset::kUtf8) {
    Send(Cp866AsUtf8(bytes));
    return;
  }
  Send(bytes);
}

const std::optional<FailureNote>& StdoutFailure() { return Layer().stdoutFailure; }

// Passed over when it fails: standard error is the last place left to tell.
void WriteStderr(std::string_view bytes) { WriteAll(STDERR_FILENO, bytes); }

void CaptureStdout(std::string* sink) { Layer().capturedStdout = sink; }

void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace vask::platform
