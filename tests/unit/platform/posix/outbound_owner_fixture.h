// An outbound of a chosen owner, group and mode, and every way the layer creates an entry there:
// what a create takes from its directory is told by one table of creates.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/layer_fixture.h"
#include "platform/posix/layer_state.h"
#include "platform/replace_file.h"

namespace vask::platform::testing {

struct OutboundCreate {
  const char* name;
  std::function<void()> make;
  const char* entry;  // below d/OUT
};

class OutboundOwnerTest : public LayerTest {
 protected:
  // d/OUT afresh, and a layer that knows nothing of it.
  void MakeOutbound(uid_t uid, gid_t gid, mode_t mode) {
    std::filesystem::remove_all(box.Host("d/OUT"));
    box.MakeDirs("d/OUT");
    ASSERT_EQ(chown(box.Host("d/OUT").c_str(), uid, gid), 0);
    ASSERT_EQ(chmod(box.Host("d/OUT").c_str(), mode), 0);
    Start(box.Env());
  }
  struct stat StatOf(const std::string& rel) const {
    struct stat info {};
    EXPECT_EQ(lstat(box.Host(rel).c_str(), &info), 0) << rel;
    return info;
  }
  static std::vector<OutboundCreate> Creates() {
    return {
        {"flow file rewritten", [] { WriteThrough("D:\\OUT\\0159000A.FLO", &TextFile::Rewrite); },
         "0159000a.flo"},
        {"request appended to, made when missing",
         [] { WriteThrough("D:\\OUT\\0159000A.REQ", &TextFile::AppendOrCreate, {"a.zip\r\n"}); },
         "0159000a.req"},
        {"point directory", [] { MakeDir("D:\\OUT\\0159000A.PNT"); }, "0159000a.pnt"},
        {"busy flag as an unnamed file", [] { MakeFlag("D:\\OUT\\0159000A.BSY"); }, "0159000a.bsy"},
        {"busy flag through a named temporary",
         [] {
           Layer().unnamedFilesRefused = true;
           MakeFlag("D:\\OUT\\0159000A.BSY");
         },
         "0159000a.bsy"},
        {"hold file replaced whole, none before",
         [] { ReplaceWhole("D:\\OUT\\0159000A.HLD", "1"); }, "0159000a.hld"},
    };
  }
};

}  // namespace vask::platform::testing
