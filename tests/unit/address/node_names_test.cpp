// The outbound's names: every flavour's files are rows of the one table, each row is found in
// either case, and none of them can become the backup's extension.
#include "address/node_names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace vask {
namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

TEST(NodeNames, EveryFlavourNamesRowsOfTheTable) {
  // The configuration gives the letter in lower case, the command line in upper case.
  for (const char* flavour : {"c", "d", "f", "h", "i", "C", "F", "H", "I"}) {
    SCOPED_TRACE(flavour);
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(flavour[0])));
    const std::optional<NodeExtension> flow = NodeFileOfName("01590043" + FlowExt(flavour), ".bac");
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->kind, NodeFileKind::Flow);
    EXPECT_EQ(flow->flavour, letter);
    const std::optional<NodeExtension> netmail =
        NodeFileOfName("01590043" + NetmailExt(flavour), ".bac");
    ASSERT_TRUE(netmail);
    EXPECT_EQ(netmail->kind, NodeFileKind::Netmail);
    EXPECT_EQ(netmail->flavour, letter);
  }
  EXPECT_EQ(NetmailExt("F"), ".out");
  EXPECT_EQ(FlowExt("H"), ".Hlo");  // the letter as given: the name on disk keeps it
}

TEST(NodeNames, EveryRowIsANodeFileInEitherCaseAndNoBackup) {
  for (const NodeExtension& row : kNodeExtensions) {
    for (const std::string& ext : {std::string(row.ext), Upper(row.ext)}) {
      SCOPED_TRACE(ext);
      const std::optional<NodeExtension> found = NodeFileOfName("0159004a" + ext, ".BAK");
      ASSERT_TRUE(found);
      EXPECT_EQ(found->kind, row.kind);
      EXPECT_EQ(found->flavour, row.flavour);
      EXPECT_TRUE(IsOutboundExtension(ext));
    }
  }
}

TEST(NodeNames, WhatABackupMayNotBeCalled) {
  struct Row {
    const char* ext;
    bool outbound;
  } rows[] = {
      {".$$$", true},                                    // the temporary flag
      {".PKT", true}, {".olo", true},   {".FUT", true},  // a flavour letter, the other ending
      {".pnt", true}, {".PNT", true},                    // a point directory's name
      {".mo0", true}, {".TU9", true},   {".We1", true},  // an ArcMail bundle, any case
      {".thz", true}, {".FRA", true},   {".sa5", true},  {".SUZ", true},  {".bac", false},
      {".BK", false}, {".xlo", false},  {".lo", false},  {".hak", false}, {".reqx", false},
      {".mo", false}, {".mo00", false}, {".mo_", false}, {".xu0", false}, {".su\xa0", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ext);
    EXPECT_EQ(IsOutboundExtension(row.ext), row.outbound);
    EXPECT_FALSE(NodeFileOfName(std::string("01590043") + row.ext, ".BAK"));
  }
}

TEST(NodeNames, TheBackupIsANodeFileOnlyUnderItsConfiguredExtension) {
  struct Row {
    const char* name;
    const char* backupExt;
    bool backup;
  } rows[] = {
      {"01590043.bak", ".BAK", true},      {"01590043.BaK", ".bak", true},
      {"01590043.bac", ".BAK", false},     {"0159004.bak", ".BAK", false},
      {"01590043.bak.bak", ".BAK", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<NodeExtension> found = NodeFileOfName(row.name, row.backupExt);
    EXPECT_EQ(found && found->kind == NodeFileKind::Backup, row.backup);
  }
}

TEST(NodeNames, PatternsAndZoneDirectories) {
  EXPECT_EQ(EveryNodeNamed(kRequestExt), "\\????????.req");
  EXPECT_EQ(EveryNodeNamed(kPointDirExt), "\\????????.pnt");
  EXPECT_EQ(ZoneDirExt(1), ".001");
  EXPECT_EQ(ZoneDirExt(0xabc), ".ABC");
}

}  // namespace
}  // namespace vask
