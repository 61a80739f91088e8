// A look at a file and at a process, for the log; nothing here changes the run.
#include "platform/file_facts.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/io_error.h"
#include "platform/posix/dir_handles.h"
#include "platform/posix/dir_listing.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {
namespace {

// One read is enough for a log line: a short file gives a short head, a failed read an empty one.
// Only an interrupted read is tried again.
std::string ReadHead(int fd) {
  std::string head(kFactsHead, '\0');
  ssize_t got;
  do {
    got = read(fd, head.data(), head.size());
  } while (got < 0 && errno == EINTR);
  head.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return head;
}

}  // namespace

FileFacts InspectFile(std::string_view dosPath) {
  // Copied before the lookup, which may note a failure of its own; the caller still has the
  // earlier one to tell of.
  const FailureNote kept = LastFailure();
  const int cause = errno;
  BeginCall();
  FileFacts facts;
  const FileTarget target = LocateExisting(dosPath);
  if (target.error == IoError::kNone) {
    facts.hostPath = JoinHost(target.Dir(), target.name);
    const AtName at(target.Dir(), target.name);
    // Without O_NONBLOCK the open of a FIFO would wait for a writer. O_NOFOLLOW fails on a link,
    // which leaves only hostPath filled in.
    const int fd = openat(at.fd(), at.path(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info;
    if (fd >= 0 && fstat(fd, &info) == 0) {
      facts.ageSeconds = static_cast<long long>(std::time(nullptr) - info.st_mtime);
      if (S_ISREG(info.st_mode)) facts.head = ReadHead(fd);
    }
    if (fd >= 0) close(fd);
  }
  RestoreFailure(kept);
  errno = cause;
  return facts;
}

ProcessState ProcessStateOf(long pid) {
  // kill takes zero and negative numbers for process groups. The cast back catches a pid too large
  // for pid_t: 4294967297 would otherwise ask about process 1.
  if (pid <= 0 || pid != static_cast<pid_t>(pid)) return ProcessState::kUnknown;
  const int cause = errno;
  ProcessState state = ProcessState::kUnknown;
  // Signal 0 is only a check and sends nothing. EPERM still proves that the process exists, under
  // another user.
  if (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) {
    state = ProcessState::kRunning;
  } else if (errno == ESRCH) {
    state = ProcessState::kGone;
  }
  errno = cause;
  return state;
}

}  // namespace vask::platform
