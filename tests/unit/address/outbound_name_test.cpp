// Outbound file paths back to addresses: the table of layouts, and what a refused path leaves.
#include "address/outbound_name.h"

#include <gtest/gtest.h>

#include <string>

namespace vask {
namespace {

// Checks that DecodeOutboundName turns the path of an outbound file back into a FidoNet address
// and its text, given an outbound directory and a default zone. Outbound builds the Settings that
// carry these two values, and each test decodes against such Settings. A table covers the accepted
// and refused layouts. The later tests look at long paths, a default zone of 0, the address left
// by a refusal, and one string serving as both path and result.
Settings Outbound(const char* dir, int16_t zone) {
  Settings s;
  s.outboundDir = dir;
  s.defaultZone = zone;
  return s;
}

// The file name holds net and node as four hex digits apiece: 01590043 is net 0x0159 = 345 and
// node 0x0043 = 67. Digits aren't checked, so 004G gives 4 * 16 + 16 = 80 instead of a refusal.
TEST(DecodeOutboundName, Layouts) {
  struct Row {
    const char* name;
    const char* path;
    const char* want;  // nullptr: refused
  } rows[] = {
      {"main outbound", "d:\\bbs\\echo\\out\\01590043.flo", "2:345/67.0"},
      {"capitals", "D:\\BBS\\ECHO\\OUT\\01590043.FLO", "2:345/67.0"},
      {"zone directory", "d:\\bbs\\echo\\out.003\\01590043.flo", "3:345/67.0"},
      {"any directory with a zone extension", "c:\\other\\place.003\\01590043.flo", "3:345/67.0"},
      {"zone extension longer than three", "c:\\x.0031\\01590043.flo", "3:345/67.0"},
      {"point", "d:\\bbs\\echo\\out\\01590043.pnt\\0000002a.flo", "2:345/67.42"},
      {"point in a zone directory", "d:\\bbs\\echo\\out.003\\01590043.PNT\\0000002A.req",
       "3:345/67.42"},
      {"point directory extension counts as its first four characters",
       "d:\\bbs\\echo\\out\\01590043.pntx\\0000002a.flo", "2:345/67.42"},
      {"no extension elsewhere: zone 0", "c:\\temp\\01590043.flo", nullptr},
      {"zone .000", "d:\\bbs\\echo\\out.000\\01590043.flo", nullptr},
      {"net 8000", "d:\\bbs\\echo\\out\\80000001.flo", nullptr},
      {"G counts 16", "d:\\bbs\\echo\\out\\0159004G.flo", "2:345/80.0"},
      {"short name", "d:\\bbs\\echo\\out\\159.flo", "2:345/0.0"},
      {"no directory at all", "01590043.flo", nullptr},
      {"outbound with a closing backslash is another text", "d:\\bbs\\echo\\out\\\\01590043.flo",
       nullptr},
      {"relative parts are not resolved", "d:\\bbs\\echo\\..\\echo\\out\\01590043.flo", nullptr},
  };
  const Settings s = Outbound("d:\\bbs\\echo\\out", 2);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FidoAddress a;
    // A known starting text shows that a refused path stores no result.
    std::string text = "unchanged";
    const bool ok = DecodeOutboundName(s, row.path, a, text);
    EXPECT_EQ(ok, row.want != nullptr);
    EXPECT_EQ(text, row.want ? row.want : "unchanged");
  }
}

TEST(DecodeOutboundName, LongPathsAreReadWhole) {
  // The directory part is 78 characters; cut at 67 it would be no outbound.
  const std::string out = "d:\\" + std::string(70, 'o') + "\\out";
  const Settings s = Outbound(out.c_str(), 2);
  FidoAddress a;
  std::string text;
  ASSERT_TRUE(DecodeOutboundName(s, out + "\\01590043.pnt\\00000001.flo", a, text));
  EXPECT_EQ(text, "2:345/67.1");
  // The zone extension is hexadecimal, so .00a is zone 10.
  ASSERT_TRUE(DecodeOutboundName(s, out + ".00a\\01590043.flo", a, text));
  EXPECT_EQ(text, "10:345/67.0");
}

// Without a zone extension the zone comes from defaultZone, and zone 0 is refused here just as
// .000 is.
TEST(DecodeOutboundName, ZoneZeroRefusesTheMainOutbound) {
  const Settings s = Outbound("d:\\bbs\\echo\\out", 0);
  FidoAddress a;
  std::string text = "unchanged";
  EXPECT_FALSE(DecodeOutboundName(s, "d:\\bbs\\echo\\out\\01590043.flo", a, text));
  EXPECT_EQ(text, "unchanged");
}

// The net 0x8000 is -32768 in 16 signed bits, which refuses the path, yet the fields are already
// stored by then. Starting from four nines proves it: after false the caller's old address is
// gone.
TEST(DecodeOutboundName, RefusedPathLeavesTheFieldsWritten) {
  const Settings s = Outbound("d:\\bbs\\echo\\out", 2);
  FidoAddress a{9, 9, 9, 9};
  std::string text = "unchanged";
  EXPECT_FALSE(DecodeOutboundName(s, "d:\\bbs\\echo\\out\\8000002A.pnt\\00000005.flo", a, text));
  EXPECT_EQ(a.zone, 2);
  EXPECT_EQ(a.net, -32768);
  EXPECT_EQ(a.node, 42);
  EXPECT_EQ(a.point, 5);
}

// Input and output are the same string, so storing the result mustn't disturb the path while it is
// still being read.
TEST(DecodeOutboundName, ThePathMayBeTheAddressTextItself) {
  const Settings s = Outbound("d:\\bbs\\echo\\out", 2);
  FidoAddress a;
  std::string text = "d:\\bbs\\echo\\out.003\\01590043.pnt\\00000007.bac";
  ASSERT_TRUE(DecodeOutboundName(s, text, a, text));
  EXPECT_EQ(text, "3:345/67.7");
}

}  // namespace
}  // namespace vask
