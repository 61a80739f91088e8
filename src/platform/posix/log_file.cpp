// The log file: opened once per run through the drive map, one write per line.
#include "platform/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/failure_text.h"
#include "platform/io_error.h"
#include "platform/posix/dir_handles.h"
#include "platform/posix/entry_change.h"
#include "platform/posix/host_join.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {
namespace {

// Group-writable: the members of the node's group all log to one file.
constexpr mode_t kLogMode = 0660;

int OpenAt(const FileTarget& target, int create) {
  const AtName at(target.Dir(), target.name);
  return openat(at.fd(), at.path(),
                O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | create,
                kLogMode);
}

// Made here, so its mode is ours to give; one another run made a moment ago is
// only opened.
int CreateAt(const FileTarget& target) {
  const int fd = OpenAt(target, O_CREAT | O_EXCL);
  if (fd >= 0) {
    // Passed over: a log of the umask's mode still logs.
    (void)fchmod(fd, kLogMode);
    return fd;
  }
  return errno == EEXIST ? OpenAt(target, O_CREAT) : fd;
}

}  // namespace

LogFile::~LogFile() { Close(); }

bool LogFile::Open(std::string_view dosPath) {
  Close();
  // The note of the run's last failure stays as it is.
  const FailureNote kept = LastFailure();
  BeginCall();
  // Looked up, not only indexed: a read-only log that exists is left alone.
  const FileTarget target = LocateTarget(dosPath);
  const std::string hostPath =
      target.dir != nullptr ? JoinHost(target.dir->host, target.name) : HostPathOf(dosPath);
  if (const IoError refused = target.ChangeRefused(); refused != IoError::kNone) {
    NoteFailure(refused, 0, dosPath, hostPath);
  } else {
    const auto open = [&] {
      fd_ = target.existing ? OpenAt(target, O_CREAT) : CreateAt(target);
      return fd_ >= 0;
    };
    if (target.existing) {
      open();
    } else {
      EntryChange::Add(target.Dir(), target.name).Make(open);
    }
    if (fd_ < 0) NoteFailure(IoError::kAccessDenied, errno, dosPath, hostPath);
  }
  struct stat info;
  if (fd_ >= 0 && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
    Close();
    NoteFailure(IoError::kAccessDenied, 0, dosPath, hostPath);
  }
  RestoreFailure(kept);
  dosPath_.assign(dosPath);
  hostPath_ = hostPath;
  return fd_ >= 0;
}

void LogFile::NoteFailure(IoError error, int hostErrno, std::string_view dosPath,
                          std::string hostPath) {
  if (failure_.error != IoError::kNone) return;
  failure_ = {error, hostErrno, std::string(dosPath), std::move(hostPath)};
}

void LogFile::Append(std::string_view line) {
  if (fd_ < 0) return;
  const int cause = errno;
  ssize_t written;
  do {
    written = write(fd_, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) {
    NoteFailure(IoError::kWriteFault, errno, dosPath_, hostPath_);
  } else if (static_cast<size_t>(written) < line.size()) {
    // A plain file takes part of a write only when its disk is full; the rest
    // in a second write could be torn by another run's line.
    NoteFailure(IoError::kWriteFault, ENOSPC, dosPath_, hostPath_);
  }
  errno = cause;
}

void LogFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

std::string LogStamp() {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d %s %02d:%02d:%02d", local.tm_mday,
                kMonths[local.tm_mon % 12], local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

long ProcessId() { return static_cast<long>(getpid()); }

}  // namespace vask::platform
