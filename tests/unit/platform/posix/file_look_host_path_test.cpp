// Where a looked-at file lies on the host: given only when asked for, in the spelling stored.
#include <gtest/gtest.h>

#include "platform/file_look.h"
#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

class FileLookHostPathTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    box.MakeDirs("d/out");
    box.Write("d/out/01590043.bsy", "1234\n");
  }
};

TEST_F(FileLookHostPathTest, OnlyWhenAskedAndOnlyForAnEntry) {
  struct Row {
    const char* name;
    const char* path;
    LookDetail detail;
    const char* want;  // sandbox-relative; nullptr for none
  } rows[] = {
      {"asked, another spelling", "D:\\OUT\\01590043.BSY", LookDetail::kContentAndHostPath,
       "d/out/01590043.bsy"},
      {"not asked", "D:\\OUT\\01590043.bsy", LookDetail::kContent, nullptr},
      {"asked, nothing of that name", "D:\\OUT\\0159004a.bsy", LookDetail::kContentAndHostPath,
       nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const FileLook look = LookAtFile(row.path, 32, row.detail);
    EXPECT_EQ(look.hostPath, row.want ? box.Host(row.want) : "");
    EXPECT_EQ(IoResult(), IoError::kNone);
  }
}

}  // namespace
}  // namespace vask::platform::testing
