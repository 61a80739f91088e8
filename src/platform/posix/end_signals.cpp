// The signals that end a process by request: a guarded file goes with it.
#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "platform/host.h"
#include "platform/posix/dir_listing.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {
namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Written only while the end signals are blocked, read only by the handler; plain
// storage outside the LayerState, as a handler may touch nothing else.
char guardedPath[PATH_MAX];
volatile sig_atomic_t guarded = 0;

// unlink and raise are async-signal-safe; the path was made ready beforehand.
void RemoveGuardedAndEnd(int signal) {
  if (guarded) unlink(guardedPath);
  raise(signal);  // the default action now: SA_RESETHAND, not deferred
}

sigset_t EndSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEndSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

void InstallSignalGuard() {
  struct sigaction action {};
  action.sa_handler = RemoveGuardedAndEnd;
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (const int signal : kEndSignals) sigaction(signal, &action, nullptr);
  // A file size limit must fail the write, so the run undoes it and gives the flag back.
  std::signal(SIGXFSZ, SIG_IGN);
}

EndSignalsDeferred::EndSignalsDeferred() {
  const sigset_t set = EndSignalSet();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

EndSignalsDeferred::~EndSignalsDeferred() {
  const sigset_t set = EndSignalSet();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

namespace {

std::string HostPathOf(std::string_view path) {
  const auto& renamed = Layer().lastRename;
  if (renamed.to == path) return renamed.host;
  const FileTarget target = LocateExisting(path);
  return target.error == IoError::kNone ? JoinHost(target.dir, target.name) : std::string();
}

}  // namespace

void GuardFile(std::string_view path) {
  BeginCall();
  guarded = 0;
  const std::string host = HostPathOf(path);
  if (host.empty()) return;
  if (host.size() >= sizeof guardedPath) return;
  std::memcpy(guardedPath, host.c_str(), host.size() + 1);
  guarded = 1;
}

void UnguardFile() { guarded = 0; }

}  // namespace vask::platform
