// Mail-file marks, the address word of a failure-log line, and which failure logs are read.
#include "recovery/transfer_failed.h"

#include <gtest/gtest.h>

#include <string>

#include "sandbox.h"

namespace vask {
namespace {

using testing::Sandbox;

// Checks how a line of a failure log is taken apart and which logs decide whether a transfer
// failed. IsMailFile judges the first word of a line and AddressWord cuts out the address after
// the last blank; both are tested on plain strings. TransferFailed is run on log files in a
// sandbox, where the address in a log tells which of two inbound directories was read.
TEST(IsMailFile, ExtensionOfTheFirstWord) {
  // The extension starts at the last dot of the first word and is cut to four characters with its
  // dot, so ".pktx" counts as ".pkt". Part of a list entry can be enough, as ".m" is, but ".pk" is
  // not. Without a blank there is no first word.
  struct Row {
    const char* name;
    const char* line;
    bool want;
  } rows[] = {
      {"day bundle with a directory", "C:\\in\\01590043.we1 300", true},
      {"day list searched as text: .mon", "C:\\in\\data.mon 300", true},
      {"packet", "file.pkt 300", true},
      {"packet in capitals", "x.PKT 80", true},
      {".pk", "file.pk 300", false},
      {"no extension", "file 300", false},
      {"one letter found in the list: .m", "file.m 300", true},
      {".S", "a.S 1", true},
      {"a lone dot", "a. 1", true},
      {"lower-case day", "a.su 1", true},
      {"two letters across entries: .OT", "a.ot 1", false},
      {"across the dot of the next entry: .O.", "a.o.x 1", false},
      {"the last dot starts the extension", "a.out.pkt 1", true},
      {"report.summary.pdf is no .sum", "report.summary.pdf 300", false},
      {"v2.tutorial.zip is no .tut", "v2.tutorial.zip 300", false},
      {"a bundle behind another dot", "node.01590043.we1 300", true},
      {"a dot in the directory and in the name", "c:\\in.mo\\file.txt 1", false},
      {"the extension is cut to four: .pktx is .pkt", "a.pktx 1", true},
      {"no blank: no first word", "file.pkt", false},
      {"empty line", "", false},
      {"blank first: empty word", " file.pkt 1", false},
      {"dot in the directory only", "c:\\in.d\\file 1", false},
      {"day name after the first word only", "readme.txt x.mo0", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IsMailFile(row.line), row.want);
  }
}

// The @ is looked for in the whole line, not just in the last word: in "a@b 300 2:345/67.0" it
// stands before the last blank, so the result is empty.
TEST(AddressWord, AfterTheLastBlankUpToTheFirstAt) {
  struct Row {
    const char* name;
    const char* line;
    const char* want;
  } rows[] = {
      {"with a domain", "readme.txt 300 2:345/67.0@net", "2:345/67.0"},
      {"without a domain", "readme.txt 300 2:345/67.0", "2:345/67.0"},
      {"no blank: from the start", "2:345/67@fidonet", "2:345/67"},
      {"trailing blank: empty", "readme.txt 300 ", ""},
      {"empty line", "", ""},
      {"@ before the last blank: empty", "a@b 300 2:345/67.0", ""},
      {"second @ belongs to the word's end", "x 1 2:345/67@a@b", "2:345/67"},
      {"@ right after the last blank", "x 1 @net", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(AddressWord(row.line), row.want);
  }
}

// Host directories d/in and d/IN are two directories; each DOS spelling
// finds its own, since an exact name wins the lookup.
class XeniaLogs : public ::testing::Test {
 protected:
  // Just the log in d/IN names kNode, so a result of true means that this one was read. The two
  // directories need a host file system that tells case apart.
  void SetUp() override {
    box_.WriteFile("d/in/bad-xfer.log", "readme.txt 300 2:345/99.0\r\n");
    box_.WriteFile("d/IN/bad-xfer.log", "readme.txt 300 2:345/67.0\r\n");
    run_.settings.xeniaMode = true;
  }

  int Failed(const std::string& inbound, const std::string& protInbound, bool& failed,
             FidoAddress node = kNode) {
    run_.settings.inboundDir = inbound;
    run_.settings.protInboundDir = protInbound;
    return box_.RunStep([&] { failed = TransferFailed(run_, "D:\\OUT\\01590043", node); });
  }

  static constexpr FidoAddress kNode{2, 345, 67, 0};
  Sandbox box_;
  // Declared after box_, since members are initialized in this order and run_ is made from box_.
  vask::Run run_ = box_.MakeRun({"rest"});
};

// Reading d/IN as well would find kNode and give true.
TEST_F(XeniaLogs, DirectoriesEqualApartFromCaseAreReadOnce) {
  bool failed = true;
  ASSERT_EQ(Failed("d:\\in", "D:\\IN", failed), Sandbox::kReturned);
  EXPECT_FALSE(failed);
}

// The added "\\." makes the second name differ by more than case, so it counts as another
// directory although DOS sees the same one.
TEST_F(XeniaLogs, ADifferentDirectoryIsReadSecond) {
  bool failed = false;
  ASSERT_EQ(Failed("d:\\in", "D:\\IN\\.", failed), Sandbox::kReturned);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(run_.workFile.IsOpen()) << "closed also when a failure is found mid-file";
}

TEST_F(XeniaLogs, AFailureInTheFirstSkipsTheSecond) {
  // Replaces the log from SetUp. The line ends in a blank, so its address word is empty and the
  // second log cannot supply the match; the first does, once "@net" is cut off.
  box_.WriteFile("d/IN/bad-xfer.log", "not an address \r\n");
  box_.WriteFile("d/in/bad-xfer.log", "readme.txt 300 2:345/67.0@net\r\n");
  bool failed = false;
  ASSERT_EQ(Failed("d:\\in", "d:\\IN\\.", failed), Sandbox::kReturned);
  EXPECT_TRUE(failed);
}

// A line's address is its own: a part it leaves out is 0, never the node's,
// so a word without a zone names no node.
TEST_F(XeniaLogs, AnAddressWordTakesNothingFromTheNode) {
  struct Row {
    const char* name;
    const char* word;
    FidoAddress node;
    bool want;
  } rows[] = {
      {"zone given", "1:345/67.0", {1, 345, 67, 0}, true},
      {"no zone, the node in zone 1", "345/67.0", {1, 345, 67, 0}, false},
      {"no zone, the node in zone 2", "345/67.0", {2, 345, 67, 0}, false},
      {"no point: point 0", "1:345/67", {1, 345, 67, 0}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    box_.WriteFile("d/in/bad-xfer.log", std::string("readme.txt 300 ") + row.word + "\r\n");
    bool failed = !row.want;
    ASSERT_EQ(Failed("d:\\in", "d:\\in", failed, row.node), Sandbox::kReturned);
    EXPECT_EQ(failed, row.want);
  }
}

}  // namespace
}  // namespace vask
