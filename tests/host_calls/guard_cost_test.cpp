// Guarding the busy flag just taken: the rename or the making has told where it is, so no host
// call looks for it.
#include <filesystem>

#include "host_calls.h"
#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

using vask::testing::host_calls::Armed;
using vask::testing::host_calls::Disarm;
using vask::testing::host_calls::HookScope;

class GuardCostTest : public LayerTest {};

TEST_F(GuardCostTest, TheFileJustRenamedIsGuardedWithoutALookup) {
  struct Row {
    const char* name;
    const char* guarded;
    bool looksUp;
    bool made;  // the flag made by MakeFlag, not renamed
  };
  const Row rows[] = {
      {"the new name as the rename had it", "D:\\OUT\\0159004a.bsy", false, false},
      {"the flag as MakeFlag had it", "D:\\OUT\\0159004a.bsy", false, true},
      // Shows that a lookup would be counted.
      {"another file", "D:\\OUT\\0159004b.bsy", true, false},
  };
  box.MakeDirs("d/OUT");
  box.Write("d/OUT/0159004b.bsy", "");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    if (row.made) {
      ASSERT_EQ(MakeFlag("D:\\OUT\\0159004a.bsy"), FlagMade::kMade);
    } else {
      box.Write("d/OUT/x.$$$", "");
      Rename("D:\\OUT\\x.$$$", "D:\\OUT\\0159004a.bsy");
    }
    ASSERT_EQ(IoResult(), IoError::kNone);
    int lookups = 0;
    const auto count = [&] {
      ++lookups;
      return 0;
    };
    Armed().fstatat = [&](const char*) { return count(); };
    Armed().openat = [&](const char*, int) { return count(); };
    GuardFile(row.guarded);
    Disarm();
    UnguardFile();
    EXPECT_EQ(lookups > 0, row.looksUp);
    std::filesystem::remove(box.Host("d/OUT/0159004a.bsy"));
  }
}

}  // namespace
}  // namespace vask::platform::testing
