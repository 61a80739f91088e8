// A small least-recently-used cache of directory descriptors, and names relative to them.
#include "platform/posix/dir_handles.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "platform/dos/drive_map.h"
#include "platform/host.h"
#include "platform/io_error.h"
#include "platform/posix/host_join.h"
#include "platform/posix/host_note.h"
#include "platform/posix/layer_state.h"
#include "platform/posix/node_tree.h"

namespace vask::platform {
namespace {

DirHandles& Cache() { return Layer().handles; }

// In use now: pinned by a name, or just handed out to a call that opens beneath it.
bool Busy(const DirHandles& cache, const DirRecord& dir) {
  return dir.handle.pins > 0 || &dir == cache.last;
}

void CloseHandle(DirRecord& dir) {
  close(dir.handle.fd);
  dir.handle.fd = -1;
  dir.handle.pins = 0;
}

// A descriptor in use stays, and the cache grows for the call instead.
void EvictOldest(DirHandles& cache) {
  auto oldest = cache.open.end();
  for (auto it = cache.open.begin(); it != cache.open.end(); ++it) {
    if (Busy(cache, **it)) continue;
    if (oldest == cache.open.end() || (*it)->handle.used < (*oldest)->handle.used) oldest = it;
  }
  if (oldest == cache.open.end()) return;
  CloseHandle(**oldest);
  *oldest = cache.open.back();
  cache.open.pop_back();
}

// Where an open descriptor really is, from /proc; empty when that can't be told.
std::string WhereOpen(int fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string buffer(4096, '\0');
  const ssize_t length = readlink(link.c_str(), buffer.data(), buffer.size());
  if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return {};
  buffer.resize(static_cast<size_t>(length));
  return buffer;
}

bool Holds(const std::string& root, const std::string& path) {
  if (root == "/") return path.starts_with('/');
  return path == root || path.starts_with(root + "/");
}

// No link below the drive's directory followed at all, for when the kernel
// can tell neither way: each component must be a directory that is no link,
// so a link anywhere on the path, the last component too, is no entry.
int OpenWithoutLinks(int rootFd, const std::string& relative) {
  int fd = WithSpareDescriptor([&] { return dup(rootFd); });
  size_t start = 0;
  while (fd >= 0 && start < relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(start, end - start);
    const int next = openat(fd, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int cause = errno;
    close(fd);
    errno = cause;
    fd = next;
    start = end + 1;
  }
  return fd;
}

// Links followed as the host does, then the place they led to checked.
int OpenAndCheck(int rootFd, const std::string& rootReal, const std::string& relative, int flags) {
  if (rootReal.empty()) return OpenWithoutLinks(rootFd, relative);
  const int fd = openat(rootFd, relative.empty() ? "." : relative.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return -1;
  if (Holds(rootReal, WhereOpen(fd))) return fd;
  close(fd);
  errno = EXDEV;
  return -1;
}

// A rename anywhere on the host while ".." is resolved makes the kernel
// unsure and answer EAGAIN; that is no answer about this path.
int Openat2(int rootFd, const char* path, const open_how& how) {
  constexpr int kAttempts = 8;
  for (int attempt = 1;; ++attempt) {
    const int fd = static_cast<int>(syscall(SYS_openat2, rootFd, path, &how, sizeof how));
    if (fd >= 0 || errno != EAGAIN || attempt >= kAttempts) return fd;
  }
}

// `relative` (no leading slash; empty for the root) opened beneath `rootFd`,
// whose real place is `rootReal`. The kernel refuses every absolute link
// beneath a root; those, and everything on kernels before 5.6, are followed
// and then checked by where they led.
int OpenBeneath(int rootFd, const std::string& rootReal, const std::string& relative, int flags) {
  bool& noOpenat2 = Cache().noOpenat2;
  if (!noOpenat2) {
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const int fd = Openat2(rootFd, relative.empty() ? "." : relative.c_str(), how);
    if (fd >= 0 || (errno != ENOSYS && errno != EXDEV && errno != EAGAIN)) return fd;
    if (errno == ENOSYS) noOpenat2 = true;
  }
  return OpenAndCheck(rootFd, rootReal, relative, flags);
}

std::string RelativeText(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += '/';
    text += part;
  }
  return text;
}

// The drive whose directory holds `hostPath`, and the path below it.
struct BeneathPath {
  DirRecord* root = nullptr;
  std::string relative;
};

// The real place of a drive's directory, told once per run.
const std::string& RealRoot(DirRecord& root, int rootFd) {
  if (!root.realPlace) root.realPlace = WhereOpen(rootFd);
  return *root.realPlace;
}

std::optional<BeneathPath> SplitAtDrive(const std::string& hostPath) {
  const std::optional<DrivePlace> place = DriveHolding(Layer().drives, hostPath);
  if (!place) return std::nullopt;
  return BeneathPath{Layer().dirs.Root(place->drive), RelativeText(place->rest)};
}

// A link in place of a directory, beneath the drive's directory as before.
int OpenThroughLink(const BeneathPath& split) {
  const int rootFd = split.root != nullptr ? DirHandle(*split.root) : -1;
  if (rootFd < 0) return -1;
  const std::string& real = RealRoot(*split.root, rootFd);
  const int fd = WithSpareDescriptor(
      [&] { return OpenBeneath(rootFd, real, split.relative, O_PATH | O_DIRECTORY); });
  // Out of the drive is nowhere.
  if (fd < 0 && errno == EXDEV) errno = ENOENT;
  return fd;
}

int OpenDir(DirRecord& dir) {
  if (dir.parent == nullptr) {
    // The drive's own directory is the map's word, links and all.
    return WithSpareDescriptor(
        [&] { return open(dir.host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
  }
  // Its parent's descriptor, so the kernel walks one component and a swap of
  // any directory above it after that one was opened changes nothing.
  const int parentFd = DirHandle(*dir.parent);
  if (parentFd < 0) return -1;
  const char* name = dir.host.c_str() + dir.host.rfind('/') + 1;
  const int fd = WithSpareDescriptor(
      [&] { return openat(parentFd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
  // ENOTDIR: a link, or no directory at all, which the link's own open tells too.
  if (fd >= 0 || errno != ENOTDIR) return fd;
  const std::optional<BeneathPath> split = SplitAtDrive(dir.host);
  if (!split || InNodeTree(Layer().nodeTree, dir.host)) {
    errno = ENOENT;
    return -1;
  }
  return OpenThroughLink(*split);
}

}  // namespace

std::optional<std::string> ResolvedBeneath(DirRecord& dir, const std::string& name) {
  const std::optional<BeneathPath> split = SplitAtDrive(JoinHost(dir.host, name));
  const int rootFd = split && split->root != nullptr ? DirHandle(*split->root) : -1;
  if (rootFd < 0) return std::nullopt;
  const std::string& real = RealRoot(*split->root, rootFd);
  const int fd =
      WithSpareDescriptor([&] { return OpenBeneath(rootFd, real, split->relative, O_PATH); });
  if (fd < 0) return std::nullopt;
  const std::string where = WhereOpen(fd);
  close(fd);
  if (real.empty() || !Holds(real, where)) return std::nullopt;
  // Below the drive's directory as the map names it, so the drive map takes it back.
  const size_t below = real == "/" ? 1 : real.size() + 1;
  if (where.size() <= below) return split->root->host;
  return JoinHost(split->root->host, where.substr(below));
}

int OpenDirHandle(DirRecord& dir) {
  DirHandles& cache = Cache();
  const int fd = OpenDir(dir);
  if (fd < 0) return -1;
  if (cache.open.size() >= kMaxHandles) EvictOldest(cache);
  dir.handle.fd = fd;
  cache.open.push_back(&dir);
  cache.last = &dir;
  dir.handle.used = ++cache.clock;
  return fd;
}

int DirHandle(const std::string& hostDir) {
  DirRecord* dir = Layer().dirs.OfHost(hostDir);
  if (dir == nullptr) {
    errno = ENOENT;
    return -1;
  }
  return DirHandle(*dir);
}

void CloseDirHandles() {
  DirHandles& cache = Cache();
  for (DirRecord* dir : cache.open) CloseHandle(*dir);
  cache.open.clear();
  cache.last = nullptr;
  ++cache.generation;
  Layer().dirs.ForEach([](DirRecord& dir) { dir.realPlace.reset(); });
}

bool ReleaseIdleDirHandles() {
  DirHandles& cache = Cache();
  const size_t before = cache.open.size();
  // Not std::erase_if: clang 14 names the std::ref it wraps the lambda in by the source's
  // absolute path, which no prefix map reaches, and the binary would tell where it was built.
  const auto idle = std::remove_if(cache.open.begin(), cache.open.end(), [&](DirRecord* dir) {
    if (Busy(cache, *dir)) return false;
    CloseHandle(*dir);
    return true;
  });
  cache.open.erase(idle, cache.open.end());
  const bool released = cache.open.size() != before;
  return Layer().index.EndWatches() || released;
}

void ReleaseDirHandles() {
  CloseDirHandles();
  // The watches hold a descriptor too; their indexes are rebuilt when asked for.
  Layer().index.Clear();
}

bool StatBeneath(const AtName& at, const DirRecord& dir, const std::string& name, struct stat& info,
                 bool* viaLink) {
  if (fstatat(at.fd(), at.path(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (viaLink != nullptr) *viaLink = S_ISLNK(info.st_mode);
  if (!S_ISLNK(info.st_mode)) return true;
  const std::optional<BeneathPath> split = SplitAtDrive(JoinHost(dir.host, name));
  const int rootFd = split && split->root != nullptr ? DirHandle(*split->root) : -1;
  if (rootFd < 0) return false;
  const std::string& real = RealRoot(*split->root, rootFd);
  const int fd =
      WithSpareDescriptor([&] { return OpenBeneath(rootFd, real, split->relative, O_PATH); });
  if (fd < 0) return false;
  const bool seen = fstat(fd, &info) == 0;
  close(fd);
  return seen;
}

}  // namespace vask::platform
