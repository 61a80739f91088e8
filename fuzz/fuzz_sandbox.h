// One throw-away host directory per fuzzing process, drives C and D inside it.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace vask::fuzz {

// The reading rules as a model: CR (and an LF right after it) ends a line,
// Ctrl-Z ends the text, a line keeps its first 255 characters.
inline std::vector<std::string> ModelLines(std::string text) {
  text = text.substr(0, text.find('\x1a'));
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t cr = text.find('\r', at);
    const size_t end = cr == std::string::npos ? text.size() : cr;
    lines.push_back(text.substr(at, std::min<size_t>(end - at, 255)));
    at = end + 1;
    if (cr != std::string::npos && at < text.size() && text[at] == '\n') ++at;
  }
  return lines;
}

class Sandbox {
 public:
  Sandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vask-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    std::filesystem::create_directories(root_ / "c" / "work");
    std::filesystem::create_directories(root_ / "d" / "out");
    std::atexit([] { Instance().Remove(); });
  }

  static Sandbox& Instance() {
    static Sandbox box;
    return box;
  }

  // Starts the layer afresh: C is <root>/c, D is <root>/d, the current directory C:\work.
  void Restart() const {
    host::Start(host::Environment{"C=" + Host("c") + ";D=" + Host("d"), Host("c/work"),
                                  Host("c/bin/vask2")});
  }

  std::string Host(std::string_view rel) const { return (root_ / rel).string(); }

  void Write(std::string_view rel, std::string_view bytes) const {
    std::ofstream(Host(rel), std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::string Read(std::string_view rel) const {
    std::ifstream in(Host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  void Remove() const {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  std::filesystem::path root_;
};

// A failed property: report it the way libFuzzer keeps the input.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

inline void Require(bool holds, const char* what) {
  if (!holds) Broken(what);
}

}  // namespace vask::fuzz
