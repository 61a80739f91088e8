// Standard output, written at once; a closed pipe or a full disk does not end the run.
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/host.h"

namespace vask::platform {
namespace {

std::string* captured = nullptr;

}  // namespace

void WriteStdout(std::string_view bytes) {
  if (captured != nullptr) {
    captured->append(bytes);
    return;
  }
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

void CaptureStdout(std::string* sink) { captured = sink; }

void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace vask::platform
