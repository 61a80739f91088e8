// The signals whose default action ends the process: a guarded file goes with it.
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "platform/host.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {
namespace {

// All but SIGKILL and SIGSTOP, which can't be caught, and SIGPIPE and SIGXFSZ,
// which are ignored so that the write fails instead; the real-time ones too.
constexpr int kEndSignals[] = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGALRM,   SIGUSR1, SIGUSR2,
                               SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT, SIGTRAP, SIGSYS,
                               SIGXCPU,   SIGBUS,  SIGSEGV, SIGFPE,  SIGILL,    SIGABRT};

// Written only while the end signals wait, read only by the handler; plain
// storage outside the LayerState, as a handler may touch nothing else.
char guardedPath[PATH_MAX];
volatile sig_atomic_t guarded = 0;
// The signals wait in the process, not in the kernel: a node's flag is taken
// and given back with no call to block them.
volatile sig_atomic_t deferring = 0;
volatile sig_atomic_t pending = 0;
// A fault handler that overflowed the stack needs one of its own to run on.
alignas(16) char handlerStack[1 << 16];

// unlink, sigaction, sigprocmask and raise are async-signal-safe; the path
// was made ready beforehand. The other end signals are blocked meanwhile.
void RemoveGuardedAndEnd(int signal) {
  if (guarded) {
    guarded = 0;
    unlink(guardedPath);
  }
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  raise(signal);
  // Blocked while its handler runs: the default action comes once it is let through.
  sigset_t own;
  sigemptyset(&own);
  sigaddset(&own, signal);
  sigprocmask(SIG_UNBLOCK, &own, nullptr);
}

// A fault the kernel raised for this code can't wait: returning would run
// the failing instruction again. One that a process sent waits like the others.
bool RaisedByAFault(int signal, const siginfo_t* info) {
  const bool fault = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE ||
                     signal == SIGILL || signal == SIGTRAP || signal == SIGSYS;
  return fault && info != nullptr && info->si_code > 0;
}

void OnEndSignal(int signal, siginfo_t* info, void*) {
  if (deferring && !RaisedByAFault(signal, info)) {
    pending = signal;
    return;
  }
  RemoveGuardedAndEnd(signal);
}

template <typename Each>
void ForEachEndSignal(Each each) {
  for (const int signal : kEndSignals) each(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
}

}  // namespace

void InstallSignalGuard() {
  stack_t stack{};
  stack.ss_sp = handlerStack;
  stack.ss_size = sizeof handlerStack;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = OnEndSignal;
  // SA_RESTART: a call that a waiting signal interrupted goes on.
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  ForEachEndSignal([&](int signal) { sigaddset(&action.sa_mask, signal); });
  ForEachEndSignal([&](int signal) { sigaction(signal, &action, nullptr); });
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
