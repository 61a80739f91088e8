// Opening the configuration file: found by its DOS name, read wherever a link leads, and judged
// by who could have written it, as OpenSSH and sudo judge theirs.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/config_look.h"
#include "platform/host.h"
#include "platform/io_error.h"
#include "platform/posix/dir_handles.h"
#include "platform/posix/host_join.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/plain_open.h"
#include "platform/text_file.h"

namespace vask::platform {
namespace {

bool EntryHolds(DirRecord& dir, const std::string& spelling) {
  const AtName at(dir, spelling);
  struct stat info;
  return fstatat(at.fd(), at.path(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// The entry itself, a link not followed: the exact spelling wins, then the
// first other spelling the directory holds.
std::optional<std::string> EntrySpelling(DirRecord& dir, const std::string& name) {
  if (EntryHolds(dir, name)) return name;
  const std::vector<std::string> others = OtherSpellings(dir, name);
  for (const std::string& spelling : others) {
    if (EntryHolds(dir, spelling)) return spelling;
  }
  return std::nullopt;
}

// A file that another user could have changed would let that user choose the
// log the run appends to and the outbound it deletes in.
bool OthersCouldWrite(const struct stat& info) {
  const uid_t self = geteuid();
  if (info.st_uid != 0 && info.st_uid != self) return true;
  const mode_t foreign = self == 0 ? (S_IWGRP | S_IWOTH) : S_IWOTH;
  return (info.st_mode & foreign) != 0;
}

std::string OwnerName(uid_t uid) {
  struct passwd entry;
  struct passwd* found = nullptr;
  std::vector<char> buffer(4096);
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return std::to_string(uid);
}

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// The path the descriptor's file has now, every link followed.
std::string HostPathOf(int fd, const std::string& fallback) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = readlink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0) return fallback;
    if (static_cast<size_t>(length) < buffer.size()) return buffer.substr(0, length);
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

ConfigLook TextFile::ResetConfig() {
  BeginCall();
  NoteCall(name_);
  CloseSilently(fd_);
  StartReading(0);
  ConfigLook look;
  if (name_.size() > kMaxFsName) return look;
  const ParentDir parent = LocateParent(name_);
  // A file that may be there unseen, for want of descriptors, is no absent one.
  if (parent.error == IoError::kTooManyOpenFiles) look.found = ConfigFound::kUnreadable;
  if (parent.error != IoError::kNone || parent.name.empty()) return look;
  DirRecord& dir = *parent.dir;
  const std::optional<std::string> stored = EntrySpelling(dir, std::string(parent.name));
  if (!stored) {
    if (ShortOfDescriptors(dir, std::string(parent.name))) look.found = ConfigFound::kUnreadable;
    return look;
  }
  look.found = ConfigFound::kUnreadable;
  const AtName at(dir, *stored);
  // Looked at before the open, so that no device is ever opened.
  struct stat info;
  if (fstatat(at.fd(), at.path(), &info, 0) != 0) {
    HoldHostError();
    return look;
  }
  if (!S_ISREG(info.st_mode)) {
    HoldError(IoError::kAccessDenied);
    return look;
  }
  fd_ = OpenPlain(at, O_RDONLY);
  if (fd_ < 0 || fstat(fd_, &info) != 0) {
    HoldHostError();
    CloseSilently(fd_);
    return look;
  }
  look.hostPath = HostPathOf(fd_, JoinHost(dir.host, *stored));
  look.owner = OwnerName(info.st_uid);
  look.mode = ModeText(info.st_mode);
  if (OthersCouldWrite(info)) {
    look.found = ConfigFound::kUntrusted;
    CloseSilently(fd_);
    return look;
  }
  look.found = ConfigFound::kOpened;
  Opened(dir, *stored);
  use_ = Use::kReading;
  StartReading(UINT64_MAX);
  return look;
}

}  // namespace vask::platform
