// The least a REST walk must ask of the host: the floor that walk_bench.py sets REST against.
//
// Per backup it makes only the calls that the busy-flag protocol and the
// restore cannot do without, with exact host names and no case folding: the
// entry's stat, the report in two writes, the flag made as an unnamed file and
// linked to its name (which fails on an existing one), the request and .z looked up, the .z read,
// the poll created and the backup's lines that the request lacks appended in one write when a
// transfer failed or a request lacks a poll of any flavour, else the backup deleted when no
// request is left, and the flag deleted. It leaves
// the tree as REST leaves it.
//
// With --back it is the floor of a BACK walk: per request file the entry's
// stat, the report, the flag as above, the backup opened (created when
// missing) and read, the request read, the request's lines that the backup
// lacks appended in one write, and the flag deleted. It leaves the tree as
// BACK leaves it.
//
// With --watch it also pays what keeping a case-insensitive index of a big
// directory current by the kernel's reports costs: a watch for every directory
// of 512 bytes or more (as a walk sets them), and one read of the reports per
// node in such a directory. It is no floor; it shows how much of a walk's time
// the watches take.
//
// Usage: minimal_walk [--back] [--watch] TREE (a tree made by walk_bench.generate).
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> NamesEndingIn(int dirFd, const std::string& ext) {
  std::vector<std::string> names;
  DIR* dir = fdopendir(openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() > ext.size() && name.ends_with(ext)) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

int reports = -1;        // the watches' descriptor, with --watch
bool inWatched = false;  // the directory being walked has a watch

void Watch(int dirFd) {
  struct stat info;
  inWatched = reports >= 0 && fstat(dirFd, &info) == 0 && info.st_size >= 512;
  if (!inWatched) return;
  const std::string path = "/proc/self/fd/" + std::to_string(dirFd);
  inotify_add_watch(reports, path.c_str(),
                    IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
}

void ReadReports() {
  static char buffer[65536];
  if (inWatched && read(reports, buffer, sizeof buffer) < 0 && errno != EAGAIN) perror("read");
}

void Say(const std::string& text) {
  if (write(STDOUT_FILENO, text.data(), text.size()) < 0) perror("write");
}

std::string ReadWhole(int dirFd, const std::string& name) {
  std::string text;
  const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(fd);
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The source's lines that the target lacks, each once and with its CR LF.
std::string MissingLines(const std::string& source, const std::string& target) {
  std::vector<std::string> present = Lines(target);
  std::string missing;
  for (const std::string& line : Lines(source)) {
    if (std::find(present.begin(), present.end(), line) != present.end()) continue;
    present.push_back(line);
    missing += line + "\r\n";
  }
  return missing;
}

void Touch(int dirFd, const std::string& name) {
  const int fd = openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd >= 0) close(fd);
}

void TakeFlag(int dirFd, const std::string& base) {
  const int fd = openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return;
  char proc[32];
  snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  linkat(AT_FDCWD, proc, dirFd, (base + ".bsy").c_str(), AT_SYMLINK_FOLLOW);
  close(fd);
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  return text;
}

void VisitRequest(int dirFd, const std::string& base) {
  ReadReports();
  struct stat info;
  fstatat(dirFd, (base + ".req").c_str(), &info, 0);
  Say("Process request for address " + base + ", ");
  TakeFlag(dirFd, base);
  const int fd =
      openat(dirFd, (base + ".bac").c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd >= 0) {
    const std::string missing = MissingLines(ReadWhole(dirFd, base + ".req"), ReadAll(fd));
    if (!missing.empty() && write(fd, missing.data(), missing.size()) < 0) perror("write");
    close(fd);
    Say(missing.empty() ? "backup already created.\r\n" : "create from request.\r\n");
  }
  unlinkat(dirFd, (base + ".bsy").c_str(), 0);
}

// A request left without a poll of any flavour is restored as after a failure.
bool AnyPoll(int dirFd, const std::string& base) {
  struct stat info;
  for (const char* ext : {".clo", ".dlo", ".flo", ".hlo", ".ilo"}) {
    if (fstatat(dirFd, (base + ext).c_str(), &info, 0) == 0) return true;
  }
  return false;
}

void Visit(int dirFd, const std::string& base) {
  ReadReports();
  struct stat info;
  fstatat(dirFd, (base + ".bac").c_str(), &info, 0);
  Say("Process backup for address " + base + ", ");
  TakeFlag(dirFd, base);
  const bool request = fstatat(dirFd, (base + ".req").c_str(), &info, 0) == 0;
  const bool failed = fstatat(dirFd, (base + ".z").c_str(), &info, 0) == 0 &&
                      !ReadWhole(dirFd, base + ".z").empty();
  if (failed || (request && !AnyPoll(dirFd, base))) {
    Touch(dirFd, base + ".flo");
    const std::string missing = MissingLines(
        ReadWhole(dirFd, base + ".bac"), request ? ReadWhole(dirFd, base + ".req") : std::string());
    const int fd =
        openat(dirFd, (base + ".req").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd >= 0) {
      if (!missing.empty() && write(fd, missing.data(), missing.size()) < 0) perror("write");
      close(fd);
    }
    Say("restore poll, restore request.\r\n");
  } else if (!request) {
    Say("delete old backup.\r\n");
    unlinkat(dirFd, (base + ".bac").c_str(), 0);
  } else {
    Say("no restore needed.\r\n");
  }
  unlinkat(dirFd, (base + ".bsy").c_str(), 0);
}

bool back = false;

int VisitDir(int parentFd, const std::string& name) {
  const int dirFd = openat(parentFd, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return 0;
  Watch(dirFd);
  const std::vector<std::string> files = NamesEndingIn(dirFd, back ? ".req" : ".bac");
  for (const std::string& file : files) {
    const std::string base = file.substr(0, file.size() - 4);
    back ? VisitRequest(dirFd, base) : Visit(dirFd, base);
  }
  close(dirFd);
  return static_cast<int>(files.size());
}

}  // namespace

int main(int argc, char** argv) {
  bool watch = false;
  int at = 1;
  for (; at < argc - 1; ++at) {
    const std::string option = argv[at];
    if (option == "--back") {
      back = true;
    } else if (option == "--watch") {
      watch = true;
    } else {
      break;
    }
  }
  if (at != argc - 1) {
    std::fprintf(stderr, "usage: minimal_walk [--back] [--watch] TREE\n");
    return 2;
  }
  if (watch) reports = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  const char* tree = argv[argc - 1];
  const int root = open(tree, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    perror(tree);
    return 1;
  }
  int visited = VisitDir(root, "out") + VisitDir(root, "out.003");
  const int out = openat(root, "out", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (const std::string& points : NamesEndingIn(out, ".pnt")) visited += VisitDir(out, points);
  std::fprintf(stderr, "%d nodes\n", visited);
  return 0;
}
