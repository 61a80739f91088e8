// A node's summary: a hold past from its very second on, and packets looked at, never read.
#include "outbound/node_summary.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "outbound/binkd_records.h"
#include "platform/clock.h"
#include "sandbox.h"

namespace vask {
namespace {

using testing::Sandbox;

NodeFiles NodeWith(NodeFileKind kind, char flavour, const std::string& path) {
  return {FidoAddress{2, 345, 67, 0}, "2:345/67.0", {{kind, flavour, path}}};
}

// binkd calls a node again once the time in its .hld has come.
TEST(NodeSummaryHold, IsPastFromTheSecondItNames) {
  const struct {
    const char* name;
    int64_t fromNow;
    bool past;
  } rows[] = {
      {"a minute ago", -60, true},
      {"this very second", 0, true},
      {"the next second", 1, false},
      {"in an hour", 3600, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    vask::Run run = box.MakeRun({"list"});
    const NodeFiles node = NodeWith(NodeFileKind::Hold, 0, "D:\\OUT\\01590043.HLD");
    // Once more when the clock's second turned during the summary.
    std::optional<HoldSummary> hold;
    int64_t now = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
      now = platform::UnixNow();
      box.WriteFile("d/out/01590043.hld", HoldText(now + row.fromNow));
      hold = SummariseNode(run, node, std::nullopt).hold;
      if (platform::UnixNow() == now) break;
    }
    ASSERT_TRUE(hold.has_value());
    EXPECT_EQ(hold->until, now + row.fromNow);
    EXPECT_EQ(hold->past, row.past);
  }
}

// A packet's size is all a summary tells of it: its access time still shows
// whether anyone read it since it was written.
TEST(NodeSummaryNetmail, IsSizedWithoutBeingRead) {
  Sandbox box;
  vask::Run run = box.MakeRun({"list"});
  box.WriteFile("d/out/01590043.out", "0123456789");
  const std::string host = box.Host("d/out/01590043.out");
  struct stat written;
  ASSERT_EQ(stat(host.c_str(), &written), 0);
  // Read last two days before it was written: any read now moves the access time.
  const timespec times[2] = {{written.st_mtim.tv_sec - 2 * 86400, 0}, {0, UTIME_OMIT}};
  ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
  const NodeSummary summary = SummariseNode(
      run, NodeWith(NodeFileKind::Netmail, 'f', "D:\\OUT\\01590043.OUT"), std::nullopt);
  ASSERT_EQ(summary.netmail.size(), 1u);
  EXPECT_EQ(summary.netmail[0].bytes, 10u);
  struct stat after;
  ASSERT_EQ(stat(host.c_str(), &after), 0);
  EXPECT_EQ(after.st_atim.tv_sec, written.st_mtim.tv_sec - 2 * 86400);
}

}  // namespace
}  // namespace vask
