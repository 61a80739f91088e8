// The signals that end a process by request: a guarded file goes with it.
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "platform/host.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {
namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Written only while the end signals wait, read only by the handler; plain
// storage outside the LayerState, as a handler may touch nothing else.
char guardedPath[PATH_MAX];
volatile sig_atomic_t guarded = 0;
// The signals wait in the process, not in the kernel: a node's flag is taken
// and given back with no call to block them.
volatile sig_atomic_t deferring = 0;
volatile sig_atomic_t pending = 0;

// unlink, sigaction and raise are async-signal-safe; the path was made ready beforehand.
void RemoveGuardedAndEnd(int signal) {
  if (deferring) {
    pending = signal;
    return;
  }
  if (guarded) unlink(guardedPath);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  raise(signal);  // the default action now, not deferred: SA_NODEFER
}

}  // namespace

void InstallSignalGuard() {
  struct sigaction action {};
  action.sa_handler = RemoveGuardedAndEnd;
  // SA_RESTART: a call that a waiting signal interrupted goes on.
  action.sa_flags = SA_NODEFER | SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : kEndSignals) sigaction(signal, &action, nullptr);
  // A file size limit must fail the write, so the run undoes it and gives the flag back.
  std::signal(SIGXFSZ, SIG_IGN);
}

EndSignalsDeferred::EndSignalsDeferred() {
  deferring = deferring + 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

EndSignalsDeferred::~EndSignalsDeferred() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  deferring = deferring - 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (deferring == 0 && pending != 0) RemoveGuardedAndEnd(pending);
}

namespace {

// Whether the entry `name` of host directory `dir` fits the guard; its path
// is joined there when it does.
bool FitsGuard(std::string_view dir, std::string_view name) {
  const size_t slash = dir.ends_with('/') ? 0 : 1;
  const size_t size = dir.size() + slash + name.size();
  if (dir.empty() || size >= sizeof guardedPath) return false;
  dir.copy(guardedPath, dir.size());
  if (slash != 0) guardedPath[dir.size()] = '/';
  name.copy(guardedPath + dir.size() + slash, name.size());
  guardedPath[size] = '\0';
  return true;
}

}  // namespace

void GuardFile(std::string_view path) {
  BeginCall();
  guarded = 0;
  // The flag just taken: its host path is known, no lookup needed.
  if (const auto& renamed = Layer().lastRename; renamed.dir != nullptr && renamed.to == path) {
    if (FitsGuard(renamed.dir->host, renamed.name)) guarded = 1;
    return;
  }
  const FileTarget target = LocateExisting(path);
  if (target.error == IoError::kNone && FitsGuard(target.Dir().host, target.name)) {
    guarded = 1;
  }
}

void UnguardFile() { guarded = 0; }

}  // namespace vask::platform
