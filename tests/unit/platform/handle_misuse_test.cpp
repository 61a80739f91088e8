// A text-file handle used the wrong way leaves the code of that misuse pending.
#include <functional>

#include "platform/layer_fixture.h"

namespace vask::host::testing {
namespace {

using HandleMisuseTest = LayerTest;

// The last call of each row is the misuse and leaves the expected code; the calls before it only
// bring the handle into the state that the misuse needs.
TEST_F(HandleMisuseTest, EachMisuseHasItsOwnCode) {
  box.Write("d/in.txt", "line\r\n");
  struct Row {
    const char* name;
    std::function<void(TextFile&)> misuse;
    int code;
  };
  const Row rows[] = {
      {"close of a handle never opened", [](TextFile& f) { f.Close(); }, 103},
      {"read of a handle never opened", [](TextFile& f) { f.ReadLine(); }, 103},
      {"write to a handle never opened", [](TextFile& f) { f.Write("x"); }, 103},
      {"read of a file opened for writing",
       [](TextFile& f) {
         f.Assign("D:\\out.txt");
         f.Rewrite();
         f.ReadLine();
       },
       104},
      {"write to a file opened for reading",
       [](TextFile& f) {
         f.Assign("D:\\in.txt");
         f.Reset();
         f.Write("x");
       },
       105},
      {"delete of an open file",
       [](TextFile& f) {
         f.Assign("D:\\in.txt");
         f.Reset();
         f.Erase();
       },
       5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh handle per row: the first three rows need one never opened, and a handle that a
    // later row leaves open ends with its iteration.
    TextFile file;
    row.misuse(file);
    EXPECT_EQ(IoResult(), row.code);
  }
  // Both the refused write and the refused delete aimed at this file, so its unchanged text shows
  // that neither took effect.
  EXPECT_EQ(box.Read("d/in.txt"), "line\r\n");
}

}  // namespace
}  // namespace vask::host::testing
