// Which names are a node's own files in the outbound, and of which kind.
#include "outbound/node_files.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

TEST(KindOfName, KnowsEveryExtensionOfTheOutbound) {
  Settings settings;
  settings.backupExt = ".BAK";  // as the configuration leaves it: upper case
  struct Row {
    const char* name;
    bool own;
    NodeFileKind kind;
    char flavour;
  } rows[] = {
      {"01590043.flo", true, NodeFileKind::Flow, 'f'},
      {"01590043.CLO", true, NodeFileKind::Flow, 'c'},
      {"01590043.dlo", true, NodeFileKind::Flow, 'd'},
      {"0159004a.Hlo", true, NodeFileKind::Flow, 'h'},
      {"01590043.ilo", true, NodeFileKind::Flow, 'i'},
      {"01590043.out", true, NodeFileKind::Netmail, 'f'},
      {"01590043.CUT", true, NodeFileKind::Netmail, 'c'},
      {"01590043.hut", true, NodeFileKind::Netmail, 'h'},
      {"01590043.DUT", true, NodeFileKind::Netmail, 'd'},
      {"01590043.req", true, NodeFileKind::Request, 0},
      {"01590043.bak", true, NodeFileKind::Backup, 0},
      {"01590043.Z", true, NodeFileKind::FailedTransfer, 0},
      {"01590043.bsy", true, NodeFileKind::Busy, 0},
      {"01590043.csy", true, NodeFileKind::Call, 0},
      {"01590043.hld", true, NodeFileKind::Hold, 0},
      {"01590043.try", true, NodeFileKind::Tries, 0},
      {"01590043.bac", false, {}, 0},  // not the configured backup extension
      {"01590043.xlo", false, {}, 0},
      {"01590043.pkt", false, {}, 0},
      {"01590043.$$$", false, {}, 0},
      {"01590043", false, {}, 0},
      {"0159004G.flo", false, {}, 0},
      {"159.flo", false, {}, 0},
      {"001590043.flo", false, {}, 0},
      {"01590043.flo.bak", false, {}, 0},
  };
  for (const Row& row : rows) {
    NodeFile file{};
    ASSERT_EQ(KindOfName(row.name, settings, file), row.own) << row.name;
    if (!row.own) continue;
    EXPECT_EQ(file.kind, row.kind) << row.name;
    EXPECT_EQ(file.flavour, row.flavour) << row.name;
  }
}

}  // namespace
}  // namespace vask
