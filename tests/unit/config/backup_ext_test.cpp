// BACKEXT= refuses every extension of the outbound's one table, so the two can't drift apart.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "address/node_names.h"
#include "config/read_config.h"
#include "sandbox.h"

namespace vask {
namespace {

using testing::Sandbox;

TEST(ReadConfig, BackupExtRefusesEveryNodeFileOfTheTable) {
  for (const NodeExtension& row : kNodeExtensions) {
    std::string value(row.ext.substr(1));
    for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    SCOPED_TRACE(value);
    Sandbox box;
    vask::Run run = box.MakeRun({});
    box.WriteFile("c/work/vask.cfg", "BACKEXT=" + value + "\r\n");
    EXPECT_EQ(box.RunStep([&] { ReadConfig(run); }), 5);
    EXPECT_EQ(box.Output(), "Unknown keyword BACKEXT=" + value + "\r\n");
    EXPECT_EQ(run.settings.backupExt, ".bac");
  }
}

}  // namespace
}  // namespace vask
