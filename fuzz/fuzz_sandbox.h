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
#include "temp_tree.h"

namespace vask::fuzz {

// The reading rules as a model: CR LF, a lone CR and a lone LF end a line;
// a run of Ctrl-Z bytes that reaches the end is the end mark, any other
// Ctrl-Z is data; lines come back whole.
inline std::vector<std::string> ModelLines(std::string text) {
  const size_t last = text.find_last_not_of('\x1a');
  text.resize(last == std::string::npos ? 0 : last + 1);
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t stop = text.find_first_of("\r\n", at);
    const size_t end = stop == std::string::npos ? text.size() : stop;
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
    if (stop != std::string::npos && text[stop] == '\r' && at < text.size() && text[at] == '\n') {
      ++at;
    }
  }
  return lines;
}

// What appending leaves of a file: the end mark cut.
inline void CutEndMark(std::string& text) {
  const size_t last = text.find_last_not_of('\x1a');
  text.resize(last == std::string::npos ? 0 : last + 1);
}

class Sandbox : public testing::TempTree {
 public:
  Sandbox() : TempTree("vask-fuzz-") {
    MakeDirs("c/work");
    MakeDirs("d/out");
  }

  static Sandbox& Instance() {
    static Sandbox box;
    return box;
  }

  // Starts the layer afresh: C is <root>/c, D is <root>/d, the current directory C:\work.
  void Restart() const {
    platform::Start(platform::Environment{"C=" + Host("c") + ";D=" + Host("d"), Host("c/work"),
                                          Host("c/bin/vask2")});
  }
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
