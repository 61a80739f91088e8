// Standard output, written at once; a closed pipe or a full disk does not end the run.
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/host.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {
namespace {

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace

void WriteStdout(std::string_view bytes) {
  if (std::string* captured = Layer().capturedStdout) {
    captured->append(bytes);
    return;
  }
  WriteAll(STDOUT_FILENO, bytes);
}

void WriteStderr(std::string_view bytes) { WriteAll(STDERR_FILENO, bytes); }

void CaptureStdout(std::string* sink) { Layer().capturedStdout = sink; }

void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace vask::platform
