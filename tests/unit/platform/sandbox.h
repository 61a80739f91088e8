// A throw-away host directory whose subdirectories c, d and e are mapped as drives C, D and E.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/host.h"

namespace vask::platform::testing {

class Sandbox {
 public:
  Sandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vask-host-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    for (const char* drive : {"c", "d", "e"}) MakeDirs(drive);
  }
  ~Sandbox() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(root_, ignored);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& Root() const { return root_; }
  std::string Host(std::string_view relative) const { return root_ + "/" + std::string(relative); }

  // C, D and E below the sandbox; the host's working directory at `cwd`.
  Environment Env(std::string_view cwd = "d") const {
    return {"C=" + Host("c") + ";D=" + Host("d") + ";E=" + Host("e"), Host(cwd),
            Host("d/bin/vask2")};
  }
  void StartLayer(std::string_view cwd = "d") const { Start(Env(cwd)); }

  void MakeDirs(std::string_view relative) const {
    std::filesystem::create_directories(Host(relative));
  }
  void Write(std::string_view relative, std::string_view bytes) const {
    std::ofstream out(Host(relative), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string Read(std::string_view relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool Exists(std::string_view relative) const {
    return std::filesystem::exists(std::filesystem::symlink_status(Host(relative)));
  }
  // The names in a directory, sorted by bytes.
  std::vector<std::string> Names(std::string_view relative) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Host(relative))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  void MakeReadOnly(std::string_view relative) const {
    using std::filesystem::perms;
    std::filesystem::permissions(Host(relative),
                                 perms::owner_read | perms::group_read | perms::others_read);
  }
  // Moves a directory's modification time an hour back, as if it had been
  // left alone since long before the test.
  void AgeDir(std::string_view relative) const {
    const std::string path = Host(relative);
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
  }

 private:
  std::string root_;
};

}  // namespace vask::platform::testing
