// Walks over thousands of nodes, ending well or not, give back every descriptor and search.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/host.h"
#include "sandbox.h"

namespace vask {
namespace {

constexpr int kNodes = 10000;
constexpr int kMidway = kNodes / 2;  // a failed transfer in the main outbound
constexpr const char* kConfig = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nRECOVER YES\r\n";

int OpenDescriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(dir);
  return count - 1;  // the descriptor of this listing
}

// Node i of net 0x159: most in the main outbound, some in zone 3, some as points.
std::string NodeBase(int i) {
  char name[32];
  if (i % 20 == 1) {
    std::snprintf(name, sizeof name, "d/out.003/0159%04x", i);
  } else if (i % 20 == 2) {
    std::snprintf(name, sizeof name, "d/out/0159%04x.pnt/0000%04x", i % 100, i);
  } else {
    std::snprintf(name, sizeof name, "d/out/0159%04x", i);
  }
  return name;
}

// Every third node needs nothing, one keeps its request, one has a failed transfer.
void RestNodes(testing::Sandbox& box) {
  for (int i = 0; i < kNodes; ++i) {
    const std::string base = NodeBase(i);
    box.WriteFile(base + ".bac", "a.zip\r\nb.zip\r\n");
    if (i % 3 == 1) box.WriteFile(base + ".req", "a.zip\r\n");
    if (i % 3 == 2) box.WriteFile(base + ".z", "readme.txt 300\r\n");
  }
}

void BackNodes(testing::Sandbox& box) {
  for (int i = 0; i < kNodes; ++i) {
    const std::string base = NodeBase(i);
    box.WriteFile(base + ".req", "a.zip\r\nb.zip !pw\r\n");
    if (i % 2 == 0) box.WriteFile(base + ".bac", "b.zip !PW\r\n");
  }
}

// The walk stops at the read-only request of the middle node, with its flag held.
void RestStopsMidway(testing::Sandbox& box) {
  RestNodes(box);
  const std::string base = NodeBase(kMidway);
  box.WriteFile(base + ".req", "x\r\n");
  chmod(box.Host(base + ".req").c_str(), 0444);
}

struct WalkRow {
  const char* name;
  std::function<void(testing::Sandbox&)> setup;
  const char* command;
  int code;
};

TEST(FdLeak, WalksOverTenThousandNodesKeepNoDescriptorOrSearch) {
  const WalkRow rows[] = {
      {"rest over every kind of node", RestNodes, "rest", 0},
      {"back over request files", BackNodes, "back", 0},
      {"rest that fails in the middle", RestStopsMidway, "rest", 10},
  };
  for (const WalkRow& row : rows) {
    SCOPED_TRACE(row.name);
    testing::Sandbox box;
    box.WriteFile("c/work/vask.cfg", kConfig);
    row.setup(box);
    const int before = OpenDescriptors();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(box.RunVask({row.command}), row.code);
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(OpenDescriptors(), before);
    // Also a run that fails in the middle of a search leaves none open.
    EXPECT_EQ(platform::OpenSearchCount(), 0u);
    EXPECT_FALSE(box.Exists(NodeBase(kMidway) + ".bsy"));
    RecordProperty(std::string(row.name) + " seconds", std::to_string(seconds));
  }
}

// Failures of the direct actions end with the flow or request file open.
TEST(FdLeak, FailedActionsCloseTheirFiles) {
  struct Row {
    const char* name;
    const char* lockedFile;
    std::initializer_list<std::string> args;
    int code;
  };
  const Row rows[] = {
      {"send into a read-only flow file", "d/out/01590043.flo", {"send", "a.txt", "2:345/67"}, 10},
      {"freq into a read-only backup", "d/out/01590043.bac", {"freq", "a.zip", "2:345/67"}, 10},
      {"kill of a read-only flow file", "d/out/01590043.flo", {"kill", "2:345/67"}, 10},
      {"poll of a node whose flag exists", "d/out/01590043.bsy", {"poll", "2:345/67"}, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::Sandbox box;
    box.WriteFile("c/work/vask.cfg", kConfig);
    box.WriteFile("c/work/a.txt", "A");
    box.WriteFile(row.lockedFile, "x\r\n");
    chmod(box.Host(row.lockedFile).c_str(), 0444);
    const int before = OpenDescriptors();
    for (int i = 0; i < 200; ++i) EXPECT_EQ(box.RunVask(row.args), row.code);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(platform::OpenSearchCount(), 0u);
    // None but the one that was there before.
    EXPECT_EQ(box.Exists("d/out/01590043.bsy"),
              row.lockedFile == std::string_view("d/out/01590043.bsy"));
  }
}

}  // namespace
}  // namespace vask
