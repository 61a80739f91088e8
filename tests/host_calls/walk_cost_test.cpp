// The directories on a path are looked up once per run: a run that goes back
// to a directory it walked to costs no host call for the way there.
#include <cstring>
#include <string>
#include <vector>

#include "host_calls.h"
#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

using vask::testing::host_calls::Armed;
using vask::testing::host_calls::HookScope;
using vask::testing::host_calls::Listings;

using WalkCostTest = LayerTest;

// A walk goes from the outbound to a point directory and back, each path
// after one in another directory, so no path takes the way the last one took.
TEST_F(WalkCostTest, ADirectoryWalkedToOnceCostsNoLookupAgain) {
  box.MakeDirs("d/OUT/0159004A.PNT");
  box.Write("d/0159004a.flo", "");
  box.Write("d/OUT/0159004a.flo", "");
  box.Write("d/OUT/0159004A.PNT/0000002a.flo", "");
  const struct {
    const char* name;
    const char* elsewhere;  // named first
    const char* path;
  } rows[] = {
      {"one directory down", "D:\\0159004A.FLO", "D:\\OUT\\0159004A.FLO"},
      {"two directories down", "D:\\OUT\\0159004A.FLO", "D:\\OUT\\0159004A.PNT\\0000002A.FLO"},
      {"back up one", "D:\\OUT\\0159004A.PNT\\0000002A.FLO", "D:\\OUT\\0159004A.FLO"},
  };
  // Every directory on the way walked to once.
  for (const auto& row : rows) ASSERT_TRUE(Found(row.path));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(Found(row.elsewhere));
    HookScope scope;
    std::vector<std::string> looked;
    Armed().fstatat = [&looked](const char* name) {
      if (std::strcmp(name, "OUT") == 0 || std::strcmp(name, "0159004A.PNT") == 0) {
        looked.push_back(name);
      }
      return 0;
    };
    EXPECT_TRUE(Found(row.path));
    EXPECT_EQ(looked, std::vector<std::string>{});
    EXPECT_EQ(Listings(), 0);
  }
}

}  // namespace
}  // namespace vask::platform::testing
