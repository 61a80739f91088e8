// Search handles go round without ever handing out 0, which stands for no search.
#include "platform/layer_fixture.h"

namespace vask::host::testing {
namespace {

using SearchHandlesTest = LayerTest;

TEST_F(SearchHandlesTest, HandlesWrapAroundPastZero) {
  box.Write("d/x.flo", "");
  FoundEntry entry;
  for (uint32_t i = 0; i < 0x10002; ++i) {
    SearchHandle handle = 0;
    ASSERT_EQ(FindFirst("D:\\X.FLO", 39, handle, entry), 0);
    ASSERT_NE(handle, 0) << "search " << i;
    FindClose(handle);
  }
  EXPECT_EQ(OpenSearchCount(), 0u);
}

}  // namespace
}  // namespace vask::host::testing
