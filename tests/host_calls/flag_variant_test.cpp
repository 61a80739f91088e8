// A busy flag made after another process made a case variant of its name, within one moment
// whose index of the directory was read before the variant came: the variant holds the name, so
// the flag this process made must go again.
#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "host_calls.h"
#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

using vask::testing::host_calls::Armed;
using vask::testing::host_calls::HookScope;

using FlagVariantTest = LayerTest;

// As a node's visit: the moment's search has read d/OUT when the mailer writes its own flag.
TEST_F(FlagVariantTest, AVariantMadeMeanwhileKeepsTheNameAlone) {
  struct Row {
    const char* name;
    bool unnamedFiles;  // whether the file system makes unnamed files
  };
  const Row rows[] = {{"an unnamed file linked to the name", true},
                      {"a temporary renamed to the name", false}};
  box.MakeDirs("d/OUT");
  box.Write("d/OUT/0159004a.req", "");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Start(box.Env());
    const HookScope scope;
    Armed().openat = [&](const char*, int flags) {
      return (flags & O_TMPFILE) == O_TMPFILE && !row.unnamedFiles ? EOPNOTSUPP : 0;
    };
    FlagMade made;
    {
      const OneMoment visit;
      ASSERT_TRUE(Found("D:\\OUT\\0159004A.REQ"));
      box.Write("d/OUT/0159004A.BSY", "mailer");
      made = MakeFlag("D:\\OUT\\0159004a.bsy");
    }
    EXPECT_EQ(made, FlagMade::kNameTaken);
    EXPECT_EQ(IoResult(), IoError::kNone);
    EXPECT_EQ(box.Names("d/OUT"), (std::vector<std::string>{"0159004A.BSY", "0159004a.req"}));
    std::filesystem::remove(box.Host("d/OUT/0159004A.BSY"));
  }
}

}  // namespace
}  // namespace vask::platform::testing
