// The number rule, the address parser with its side effects, and address comparison.
#include "address/address_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vask {
namespace {

// No row expects this number, so a refused parse that wrote anything at all shows up in the value
// check.
constexpr int16_t kUntouched = 12345;

// nullopt: refused, the value must stay as it was.
struct NumberRow {
  const char* name;
  std::string text;
  // Accepted text gives the low 16 bits of the number read as a signed value, so 70000 is wanted
  // as 70000 - 65536 = 4464 and 32768 as -32768.
  std::optional<int16_t> want;
};

// The range argument is left out here, and the default then cuts to 16 bits instead of refusing:
// 65536 passes and gives 0. What still fails on size is a number outside 32 bits, such as
// 2147483648.
TEST(ParseNumberRange, WholeTextByTheNumberRule) {
  // Decimal and hex have different upper limits. Hex may fill all 32 bits, so $80000000 is
  // accepted as the lowest 32-bit number and its low half gives 0, while the same number in
  // decimal, 2147483648, is refused. The hex limit counts digits after the leading zeros:
  // $000000000012 has twelve digits and gives 18, but $100000000 has nine significant ones and
  // fails.
  const NumberRow rows[] = {
      {"decimal", "345", 345},
      {"zero", "0", 0},
      {"leading blanks skipped", "   67", 67},
      {"leading tab fails", "\t67", std::nullopt},
      {"trailing blank fails", "67 ", std::nullopt},
      {"empty fails", "", std::nullopt},
      {"blanks only fail", "   ", std::nullopt},
      {"plus sign", "+5", 5},
      {"minus sign", "-1", -1},
      {"blank after the sign fails", "- 1", std::nullopt},
      {"blank before the sign", "  -7", -7},
      {"sign alone fails", "-", std::nullopt},
      {"two signs fail", "--1", std::nullopt},
      {"letters fail", "12a", std::nullopt},
      {"hex", "$159", 345},
      {"hex lower case", "$ff", 255},
      {"hex mixed case", "$aBc", 0xABC},
      {"negative hex", "-$10", -16},
      {"dollar alone fails", "$", std::nullopt},
      {"dollar after blanks", "  $43", 67},
      {"hex non-digit fails", "$1G", std::nullopt},
      {"hex eight significant digits", "$FFFFFFFF", -1},
      {"hex leading zeros are not significant", "$000000000012", 0x12},
      {"hex nine significant digits fail", "$100000000", std::nullopt},
      {"hex $80000000 as two's complement, low bits 0", "$80000000", 0},
      {"hex high bit set", "$8001", -32767},
      {"65535 gives -1", "65535", -1},
      {"65536 gives 0", "65536", 0},
      {"70000 gives 4464", "70000", 4464},
      {"32767", "32767", 32767},
      {"32768 wraps", "32768", -32768},
      {"int32 max", "2147483647", -1},
      {"int32 max plus one fails", "2147483648", std::nullopt},
      {"int32 min", "-2147483648", 0},
      {"int32 min minus one fails", "-2147483649", std::nullopt},
      {"long run of digits fails", "99999999999999999999", std::nullopt},
      {"leading zeros", "0000000000000042", 42},
      {"decimal point fails", "1.5", std::nullopt},
  };
  for (const NumberRow& row : rows) {
    SCOPED_TRACE(row.name);
    int16_t value = kUntouched;
    // Positions count from 1 and the last one is included, so the whole text runs from 1 to its
    // size. For the empty text this makes the range 1 to 0, which holds no characters and is
    // refused.
    const bool ok = ParseNumberRange(row.text, 1, static_cast<int>(row.text.size()), value);
    EXPECT_EQ(ok, row.want.has_value());
    // The value is checked on refusal too: callers may rely on it being left alone when the result
    // is false.
    EXPECT_EQ(value, row.want.value_or(kUntouched));
  }
}

// The ranges are judged on the 32-bit value, before the cut to 16 bits.
TEST(ParseNumberRange, RangesOfTheCallers) {
  // The rows pair texts whose low 16 bits would look acceptable with ranges that must refuse them:
  // 65546 cut to 16 bits is 10, well within NonNegative, yet it has to fail. LowBits has no such
  // check, so 70000 still gives 4464.
  struct Row {
    const char* name;
    std::string text;
    // Eight hex digits become a negative 32-bit number before the range is applied: $FFFFFFFF is
    // -1, which Signed16 accepts and NonNegative refuses.
    FieldRange range;
    std::optional<int16_t> want;
  } rows[] = {
      {"signed: lowest", "-32768", FieldRange::Signed16, -32768},
      {"signed: highest", "32767", FieldRange::Signed16, 32767},
      {"signed: one above", "32768", FieldRange::Signed16, std::nullopt},
      {"signed: one below", "-32769", FieldRange::Signed16, std::nullopt},
      {"signed: 65536 is not 0", "65536", FieldRange::Signed16, std::nullopt},
      {"signed: hex above", "$8000", FieldRange::Signed16, std::nullopt},
      {"signed: negative hex", "-$8000", FieldRange::Signed16, -32768},
      {"signed: eight hex digits read as -1", "$FFFFFFFF", FieldRange::Signed16, -1},
      {"non-negative: 0", "0", FieldRange::NonNegative, 0},
      {"non-negative: highest", "32767", FieldRange::NonNegative, 32767},
      {"non-negative: -1", "-1", FieldRange::NonNegative, std::nullopt},
      {"non-negative: 70000 is not 4464", "70000", FieldRange::NonNegative, std::nullopt},
      {"non-negative: 65546 is not 10", "65546", FieldRange::NonNegative, std::nullopt},
      {"non-negative: hex above", "$1000A", FieldRange::NonNegative, std::nullopt},
      {"non-negative: eight hex digits read as -1", "$FFFFFFFF", FieldRange::NonNegative,
       std::nullopt},
      {"low bits: 70000 gives 4464", "70000", FieldRange::LowBits, 4464},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int16_t value = kUntouched;
    const bool ok =
        ParseNumberRange(row.text, 1, static_cast<int>(row.text.size()), value, row.range);
    EXPECT_EQ(ok, row.want.has_value());
    EXPECT_EQ(value, row.want.value_or(kUntouched));
  }
}

TEST(ParseNumberRange, ReadsOnlyTheGivenPositions) {
  struct Row {
    const char* name;
    // Both ends are inclusive and count from 1; a last position below the first means an empty
    // field.
    int first, last;
    std::optional<int16_t> want;
  } rows[] = {
      {"net field", 3, 5, 345},
      {"node field", 7, 8, 67},
      {"zone field", 1, 1, 2},
      {"range over a separator fails", 1, 5, std::nullopt},
      {"empty range fails", 3, 2, std::nullopt},
      {"single separator fails", 2, 2, std::nullopt},
  };
  // The positions are 1 for the zone, 2 for the colon, 3 to 5 for the net, 6 for the slash and 7
  // to 8 for the node. A range of 1 to 5 therefore holds "2:345", and the colon makes it fail.
  const std::string text = "2:345/67";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int16_t value = kUntouched;
    EXPECT_EQ(ParseNumberRange(text, row.first, row.last, value), row.want.has_value());
    EXPECT_EQ(value, row.want.value_or(kUntouched));
  }
}

// Every field differs from the numbers in the texts below.
const FidoAddress kDefaults{7, 700, 99, 5};

// One parse from kDefaults, with its three effects: the result, the record and the shortened text.
struct AddressRow {
  const char* name;
  std::string text;
  bool ok;
  FidoAddress want;      // the record afterwards, success or not
  std::string wantText;  // the text afterwards (leading "/" or "." removed)
};

// The order of the separators is judged before a field is stored, then zone, net, node and point
// are parsed from left to right and each is stored as soon as it is good. That is why "2:345/67 "
// fails but leaves zone 2 and net 345 behind, with node 99 and point 5 still from the defaults. A
// successful parse without a dot sets the point to 0 instead of keeping 5.
TEST(ParseAddress, FormsAndRefusals) {
  const AddressRow rows[] = {
      // Accepted forms; "kept" fields come from kDefaults.
      {"Z:N/F", "3:45/67", true, {3, 45, 67, 0}, "3:45/67"},
      {"Z:N/F.P", "3:45/67.8", true, {3, 45, 67, 8}, "3:45/67.8"},
      {"N/F", "45/67", true, {7, 45, 67, 0}, "45/67"},
      {"N/F.P", "45/67.8", true, {7, 45, 67, 8}, "45/67.8"},
      {"F", "67", true, {7, 700, 67, 0}, "67"},
      {"/F", "/67", true, {7, 700, 67, 0}, "67"},
      {"F.P", "67.8", true, {7, 700, 67, 8}, "67.8"},
      {"/F.P", "/67.8", true, {7, 700, 67, 8}, "67.8"},
      {".P", ".3", true, {7, 700, 99, 3}, "3"},
      {"/.P", "/.3", true, {7, 700, 99, 3}, "3"},
      {"leading blank", " 2:345/67", true, {2, 345, 67, 0}, " 2:345/67"},
      {"blanks before every field", " 2: 345/ 67. 4", true, {2, 345, 67, 4}, " 2: 345/ 67. 4"},
      {"hex fields", "2:$159/$43", true, {2, 345, 67, 0}, "2:$159/$43"},
      {"negative net", "2:-1/5", true, {2, -1, 5, 0}, "2:-1/5"},
      {"net wraps to 0", "2:65536/1", true, {2, 0, 1, 0}, "2:65536/1"},
      {"zero point written", "2:345/67.0", true, {2, 345, 67, 0}, "2:345/67.0"},
      // Refused before any field is written.
      {"empty", "", false, kDefaults, ""},
      {"lone slash", "/", false, kDefaults, ""},
      {"lone dot", ".", false, kDefaults, ""},
      {"Z:F without slash", "2:67", false, kDefaults, "2:67"},
      {"slash before colon", "345/2:67", false, kDefaults, "345/2:67"},
      {"dot before slash", "67.5/3", false, kDefaults, "67.5/3"},
      {"dot before colon", "1.2:3/4", false, kDefaults, "1.2:3/4"},
      {"colon after a leading slash", "/2:345/67", false, kDefaults, "2:345/67"},
      {"colon after a leading dot", ".2:345/67", false, kDefaults, "2:345/67"},
      {"slash after a leading dot", ".345/67", false, kDefaults, "345/67"},
      {"slash-dot-slash: refused at the point", "/./3", false, kDefaults, "/3"},
      // Refused at a field: the fields before it keep their new values.
      {"trailing blank fails at the node", "2:345/67 ", false, {2, 345, 99, 5}, "2:345/67 "},
      {"blank before the colon", "2 :345/67", false, kDefaults, "2 :345/67"},
      {"bad net after zone", "3:x/5", false, {3, 700, 99, 5}, "3:x/5"},
      {"trailing dot: empty point", "345/67.", false, {7, 345, 67, 5}, "345/67."},
      {"doubled colon: net from 2:3", "1:2:3/4", false, {1, 700, 99, 5}, "1:2:3/4"},
      {"doubled slash: node from 2/3", "1/2/3", false, {7, 1, 99, 5}, "1/2/3"},
      {"doubled dot: point from 2.3", "1.2.3", false, {7, 700, 1, 5}, "1.2.3"},
      {"empty zone", ":345/67", false, kDefaults, ":345/67"},
      {"empty net", "2:/67", false, {2, 700, 99, 5}, "2:/67"},
      {"empty node", "345/", false, {7, 345, 99, 5}, "345/"},
      {"failed /x loses the slash", "/x", false, kDefaults, "x"},
      {"failed .x loses the dot", ".x", false, kDefaults, "x"},
      {"tab before the node", "2:345/\t67", false, {2, 345, 99, 5}, "2:345/\t67"},
      {"option-like text", "-c", false, kDefaults, "-c"},
      {"zone out of 32-bit range", "9999999999:1/1", false, kDefaults, "9999999999:1/1"},
  };
  for (const AddressRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The parser removes a leading slash or dot from the string it is given, so it gets a copy and
    // the row keeps its input. Both can go in one call: "/.3" ends as "3".
    std::string text = row.text;
    // Each row starts from a fresh record, because a refused parse can leave some fields changed
    // and they would leak into the next row.
    FidoAddress address = kDefaults;
    // Input and output are separate strings here, so the shortening of one and the writing of the
    // other can be told apart.
    std::string addressText = "untouched";
    EXPECT_EQ(ParseAddress(text, address, addressText), row.ok);
    // Comparing field by field lets a failure name the field that was stored too early or not at
    // all.
    EXPECT_EQ(address.zone, row.want.zone);
    EXPECT_EQ(address.net, row.want.net);
    EXPECT_EQ(address.node, row.want.node);
    EXPECT_EQ(address.point, row.want.point);
    EXPECT_EQ(text, row.wantText);
    // The full text is written on success only, and from the completed record: "45/67" gives
    // "7:45/67.0", with the zone filled in from the defaults. AddressTextOf has its own test
    // against literal strings below.
    EXPECT_EQ(addressText, row.ok ? AddressTextOf(row.want) : "untouched");
  }
}

// The callers parse AddressText in place: on failure it keeps the shortened input.
TEST(ParseAddress, InPlaceTextAsTheCallersUseIt) {
  // The rows are not const because each text is both the input and the place where the result is
  // written.
  struct Row {
    const char* name;
    std::string text;
    bool ok;
    std::string after;
  } rows[] = {
      {"success writes the full form", "67", true, "7:700/67.0"},
      {"no dot: point 0 written", "2:345/67", true, "2:345/67.0"},
      {"negative net in the text", "2:-1/5", true, "2:-1/5.0"},
      {"failed /x leaves x", "/x", false, "x"},
      {"failed trailing blank stays", "2:345/67 ", false, "2:345/67 "},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    FidoAddress address = kDefaults;
    // The same string is passed twice, so the parser must not clear or write the address text
    // until it has read its last field. "67" is replaced by "7:700/67.0", whereas "/x" only loses
    // its slash.
    EXPECT_EQ(ParseAddress(row.text, address, row.text), row.ok);
    EXPECT_EQ(row.text, row.after);
  }
}

// binkd's @domain: taken off only when it is one; otherwise the text stays for the refusal to show.
TEST(DropDomain, OnlyADomainGoes) {
  struct Row {
    const char* name;
    std::string text;
    DomainSuffix want;
    std::string after;
  } rows[] = {
      {"none", "2:5020/10", DomainSuffix::None, "2:5020/10"},
      {"binkd's form", "2:5020/10@fidonet", DomainSuffix::Dropped, "2:5020/10"},
      {"eight of every kind", "10@Ab-_9xyZ", DomainSuffix::Dropped, "10"},
      {"one character", ".3@f", DomainSuffix::Dropped, ".3"},
      {"nothing before it: the address is judged alone", "@fidonet", DomainSuffix::Dropped, ""},
      {"nine characters", "10@fidonet12", DomainSuffix::Malformed, "10@fidonet12"},
      {"empty", "10@", DomainSuffix::Malformed, "10@"},
      {"a dot", "10@fido.net", DomainSuffix::Malformed, "10@fido.net"},
      {"a second @", "10@a@b", DomainSuffix::Malformed, "10@a@b"},
      {"a blank after it", "10@fidonet ", DomainSuffix::Malformed, "10@fidonet "},
      {"a byte above ASCII", "10@f\xE9", DomainSuffix::Malformed, "10@f\xE9"},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DropDomain(row.text), row.want);
    EXPECT_EQ(row.text, row.after);
  }
}

// Fields are printed as signed numbers without padding, up to both limits of a 16-bit integer, and
// a point of 0 is still written as ".0".
TEST(AddressTextOf, DecimalWithPointAlwaysWritten) {
  EXPECT_EQ(AddressTextOf({2, 345, 67, 0}), "2:345/67.0");
  EXPECT_EQ(AddressTextOf({-1, -2, -3, -4}), "-1:-2/-3.-4");
  EXPECT_EQ(AddressTextOf({32767, -32768, 0, 42}), "32767:-32768/0.42");
}

// A point is a different address from its node, so 2:345/67.8 and 2:345/67.0 must not match. The
// swapped row has the same four numbers in another order, which a comparison that mixed up net and
// node would accept.
TEST(SameAddress, AllFourFieldsCount) {
  const FidoAddress base{2, 345, 67, 8};
  struct Row {
    const char* name;
    FidoAddress other;
    bool same;
  } rows[] = {
      {"equal", {2, 345, 67, 8}, true},
      {"zone differs", {3, 345, 67, 8}, false},
      {"net differs", {2, 344, 67, 8}, false},
      {"node differs", {2, 345, 66, 8}, false},
      {"only the point differs", {2, 345, 67, 0}, false},
      {"swapped net and node", {2, 67, 345, 8}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SameAddress(base, row.other), row.same);
    // The comparison has to give the same answer whichever address comes first.
    EXPECT_EQ(SameAddress(row.other, base), row.same);
  }
}

}  // namespace
}  // namespace vask
