// The GoogleTest fixture for tests of the layer on a sandbox, with helpers shared by them.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/io_error_print.h"
#include "platform/sandbox.h"
#include "platform/text_file.h"

namespace vask::platform::testing {

// While one lives, descriptor 0 is free, as in a run started with standard
// input closed; standard input is back once it ends.
class StdinClosed {
 public:
  StdinClosed() : saved_(dup(0)) { close(0); }
  ~StdinClosed() {
    dup2(saved_, 0);
    close(saved_);
  }
  StdinClosed(const StdinClosed&) = delete;
  StdinClosed& operator=(const StdinClosed&) = delete;

 private:
  int saved_;
};

// The descriptors the process holds: a test that ends where it began sees
// whether the layer leaked one.
inline int OpenDescriptors() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

// While one lives, writes past `bytes` fail (EFBIG) instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override { box.StartLayer(); }
  void TearDown() override { Start(box.Env()); }  // no search or error outlives a test

  // Whether a search finds an entry of `pattern`, file or directory, hidden or not.
  static bool Found(std::string_view pattern) {
    SearchHandle handle;
    FoundEntry entry;
    const bool found = FindFirst(pattern, 16 | 39, handle, entry) == IoError::kNone;
    if (found) FindClose(handle);
    return found;
  }

  // Every name a search delivers, in order.
  static std::vector<std::string> FindAll(std::string_view pattern, uint16_t mask) {
    std::vector<std::string> names;
    SearchHandle handle = 0;
    FoundEntry entry;
    for (IoError rc = FindFirst(pattern, mask, handle, entry); rc == IoError::kNone;
         rc = FindNext(handle, entry)) {
      names.push_back(entry.name);
    }
    return names;
  }

  // Opens `dosName` the given way, writes each piece and closes it again.
  static void WriteThrough(std::string_view dosName, void (TextFile::*open)(),
                           std::initializer_list<std::string_view> pieces = {}) {
    TextFile file;
    file.Assign(dosName);
    (file.*open)();
    for (const std::string_view piece : pieces) file.Write(piece);
    file.Close();
  }

  // The lines of a file, read through the layer until its end.
  static std::vector<std::string> ReadLines(std::string_view dosName) {
    TextFile file;
    file.Assign(dosName);
    file.Reset();
    std::vector<std::string> lines;
    while (!file.Eof()) lines.push_back(file.ReadLine());
    file.Close();
    return lines;
  }

  Sandbox box;
};

}  // namespace vask::platform::testing
