// Attribute bits of host entries, the search mask rule and the packed DOS time.
#include "platform/dos/attributes.h"

#include <gtest/gtest.h>

#include "platform/dos/dos_time.h"
#include "platform/host.h"

namespace vask::platform {
namespace {

TEST(AttributesTest, FromNameKindAndMode) {
  struct Case {
    const char* name;
    const char* entry;
    EntryKind kind;
    unsigned mode;
    uint8_t expected;
  };
  const Case cases[] = {
      {"plain file", "a.txt", EntryKind::kPlainFile, 0644, kArchive},
      {"no write bit at all", "a.txt", EntryKind::kPlainFile, 0444, kArchive | kReadOnly},
      {"owner may write", "a.txt", EntryKind::kPlainFile, 0200, kArchive},
      {"others may write", "a.txt", EntryKind::kPlainFile, 0002, kArchive},
      {"directory", "out", EntryKind::kDirectory, 0755, kDirectory},
      {"read-only directory", "out", EntryKind::kDirectory, 0555, kDirectory | kReadOnly},
      {"dot file", ".profile", EntryKind::kPlainFile, 0644, kArchive | kHidden},
      {"dot directory", ".cache", EntryKind::kDirectory, 0755, kDirectory | kHidden},
      {"dot alone", ".", EntryKind::kDirectory, 0755, kDirectory},
      {"dot-dot", "..", EntryKind::kDirectory, 0755, kDirectory},
      {"neither file nor directory", "fifo", EntryKind::kOther, 0644, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AttributesOf(c.entry, c.kind, c.mode), c.expected);
  }
}

TEST(AttributesTest, MaskAdmitsHiddenSystemAndDirectoryOnlyByTheirBit) {
  struct Case {
    const char* name;
    uint16_t mask;
    uint8_t attribute;
    bool admitted;
  };
  const Case cases[] = {
      {"files: plain", 39, kArchive, true},
      {"files: read-only", 39, kArchive | kReadOnly, true},
      {"files: hidden", 39, kArchive | kHidden, true},
      {"files: system", 39, kSystem, true},
      {"files: directory", 39, kDirectory, false},
      {"files: hidden directory", 39, kDirectory | kHidden, false},
      {"directories: plain file too", 16, kArchive, true},
      {"directories: read-only file too", 16, kArchive | kReadOnly, true},
      {"directories: directory", 16, kDirectory, true},
      {"directories: hidden directory", 16, kDirectory | kHidden, false},
      {"directories: hidden file", 16, kArchive | kHidden, false},
      {"nothing: read-only never keeps out", 0, kReadOnly | kArchive, true},
      {"nothing: no attributes", 0, 0, true},
      {"nothing: directory", 0, kDirectory, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MaskAdmits(c.mask, c.attribute), c.admitted);
  }
}

std::tm Local(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(DosTimeTest, PacksDateHighAndTimeLow) {
  struct Case {
    const char* name;
    std::tm local;
    uint32_t packed;
  };
  const Case cases[] = {
      {"ordinary", Local(2026, 3, 14, 13, 45, 31),
       (46u << 9 | 3u << 5 | 14u) << 16 | (13u << 11 | 45u << 5 | 15u)},
      {"first day of the range", Local(1980, 1, 1, 0, 0, 0), (1u << 5 | 1u) << 16},
      {"before 1980 held at its start", Local(1979, 12, 31, 23, 59, 59), (1u << 5 | 1u) << 16},
      {"after 2107 held at its end", Local(2200, 6, 1, 12, 0, 0),
       (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PackDosTime(c.local), c.packed);
  }
}

}  // namespace
}  // namespace vask::platform
