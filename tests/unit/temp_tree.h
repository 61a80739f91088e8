// The one throw-away host directory of the unit tests, fault tests, benchmarks and fuzzers.
#pragma once

#include <stdlib.h>  // mkdtemp

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace vask::testing {

// Made under the system's temporary directory, or under `base`; removed with
// everything in it, read-only entries too, when it goes.
class TempTree {
 public:
  explicit TempTree(std::string_view prefix,
                    const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed: " + pattern);
    root_ = pattern;
  }
  ~TempTree() { Remove(); }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& Root() const { return root_; }
  // The host path of a tree-relative path; "" is the tree itself.
  std::string Host(std::string_view rel) const {
    return rel.empty() ? root_ : root_ + "/" + std::string(rel);
  }

  void MakeDirs(std::string_view rel) const { std::filesystem::create_directories(Host(rel)); }
  // Creates or cuts the file; its directory must exist.
  void Write(std::string_view rel, std::string_view bytes) const {
    std::ofstream out(Host(rel), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string Read(std::string_view rel) const {
    std::ifstream in(Host(rel), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  void Remove() const {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  std::string root_;
};

}  // namespace vask::testing
