// The log file: opened once per run through the drive map, one write per line.
#include "platform/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/io_error.h"
#include "platform/posix/dir_handles.h"
#include "platform/posix/entry_change.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/layer_state.h"

namespace vask::platform {
namespace {

// Group-writable: the members of the node's group all log to one file.
constexpr mode_t kLogMode = 0660;

int OpenAt(const FileTarget& target) {
  const AtName at(target.Dir(), target.name);
  return openat(at.fd(), at.path(),
                O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                kLogMode);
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
  if (target.ChangeRefused() == IoError::kNone) {
    const auto open = [&] {
      fd_ = OpenAt(target);
      return fd_ >= 0;
    };
    if (target.existing) {
      open();
    } else {
      EntryChange::Add(target.Dir(), target.name).Make(open);
    }
  }
  struct stat info;
  if (fd_ >= 0 && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) Close();
  RestoreFailure(kept);
  return fd_ >= 0;
}

void LogFile::Append(std::string_view line) {
  if (fd_ < 0) return;
  const int cause = errno;
  ssize_t written;
  do {
    written = write(fd_, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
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
