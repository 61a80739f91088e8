// BACKEXT= refuses every extension the outbound uses: the one table's, so the two can't drift
// apart, and the mail bundles' and point directories'.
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

// What the outbound holds beside the node files of the table: a backup appended to a mail
// bundle would be sent as mail and deleted by REST, one named like the point directory would
// stand in its place.
TEST(ReadConfig, BackupExtRefusesBundlesAndThePointDirectory) {
  const char* const refused[] = {"MO0", "mo9", "TuA", "WEZ", "th5", "FR1", "SA0", "su0", "PNT"};
  for (const char* value : refused) {
    SCOPED_TRACE(value);
    Sandbox box;
    vask::Run run = box.MakeRun({});
    box.WriteFile("c/work/vask.cfg", std::string("BACKEXT=") + value + "\r\n");
    EXPECT_EQ(box.RunStep([&] { ReadConfig(run); }), 5);
    std::string shown = value;
    for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(box.Output(), "Unknown keyword BACKEXT=" + shown + "\r\n");
    EXPECT_EQ(run.settings.backupExt, ".bac");
  }
}

}  // namespace
}  // namespace vask
