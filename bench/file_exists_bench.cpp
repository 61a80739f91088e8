// Case-insensitive existence checks (mask 39, a plain name) in small and large directories.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/sandbox.h"

namespace {

using vask::platform::FindClose;
using vask::platform::FindFirst;
using vask::platform::FoundEntry;
using vask::platform::SearchHandle;
using vask::platform::testing::Sandbox;

constexpr const char* kHit = "0159004A.REQ";   // stored as 0159004a.req
constexpr const char* kMiss = "0159FFFF.REQ";  // stored in no case

std::string RequestName(int node) {
  char name[32];
  std::snprintf(name, sizeof name, "0159%04x.req", node);
  return name;
}

// Directories out100 and out10000 on drive D, full of lower-case request names.
void PrepareOutbound() {
  static Sandbox box;
  static const bool ready = [] {
    for (const int count : {100, 10000}) {
      const std::string dir = "d/out" + std::to_string(count);
      box.MakeDirs(dir);
      for (int node = 0; node < count; ++node) box.Write(dir + "/" + RequestName(node), "");
    }
    box.StartLayer();
    return true;
  }();
  benchmark::DoNotOptimize(ready);
}

bool FileExists(const std::string& path) {
  SearchHandle handle;
  FoundEntry entry;
  if (FindFirst(path, 39, handle, entry) != vask::platform::IoError::kNone) return false;
  FindClose(handle);
  return true;
}

void BM_FileExists(benchmark::State& state) {
  PrepareOutbound();
  const bool hit = state.range(1) != 0;
  const std::string path = "D:\\out" + std::to_string(state.range(0)) + "\\" + (hit ? kHit : kMiss);
  for (auto _ : state) {
    if (FileExists(path) != hit) {
      state.SkipWithError("existence check gave the wrong answer");
      break;
    }
  }
}

BENCHMARK(BM_FileExists)->ArgsProduct({{100, 10000}, {1, 0}})->ArgNames({"entries", "hit"});

}  // namespace

BENCHMARK_MAIN();
