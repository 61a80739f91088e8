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
#include "temp_tree.h"

namespace vask::platform::testing {

class Sandbox : public vask::testing::TempTree {
 public:
  explicit Sandbox(const std::filesystem::path& base = std::filesystem::temp_directory_path())
      : TempTree("vask-host-", base) {
    for (const char* drive : {"c", "d", "e"}) MakeDirs(drive);
  }

  // C, D and E below the sandbox; the host's working directory at `cwd`.
  Environment Env(std::string_view cwd = "d") const {
    return {"C=" + Host("c") + ";D=" + Host("d") + ";E=" + Host("e"), Host(cwd),
            Host("d/bin/vask2")};
  }
  void StartLayer(std::string_view cwd = "d") const { Start(Env(cwd)); }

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
  // Takes every write bit away and leaves the rest: a read-only directory can
  // still be searched, so a test can look for what a refused call did not make.
  void MakeReadOnly(std::string_view relative) const {
    using std::filesystem::perms;
    std::filesystem::permissions(Host(relative),
                                 perms::owner_write | perms::group_write | perms::others_write,
                                 std::filesystem::perm_options::remove);
  }
  // Moves a directory's modification time an hour back, as if it had been
  // left alone since long before the test.
  void AgeDir(std::string_view relative) const {
    const std::string path = Host(relative);
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
  }
};

}  // namespace vask::platform::testing
