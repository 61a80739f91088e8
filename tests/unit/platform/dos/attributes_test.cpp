// Attribute bits of host entries and the search mask rule.
#include "platform/dos/attributes.h"

#include <gtest/gtest.h>

#include "platform/host.h"

namespace vask::platform {
namespace {

// Derives DOS attribute bits from a host entry's name, kind and mode, and decides whether a search
// mask lets an entry with given bits through. Plain files carry the archive bit and directories
// the directory bit, while an entry of another kind has neither. A leading dot adds hidden, except
// for the names . and .. themselves.
TEST(AttributesTest, FromNameKindAndMode) {
  struct Case {
    const char* name;
    const char* entry;
    EntryKind kind;
    // Permission bits in octal. Read-only requires all three write bits, 0222, to be clear: 0200
    // or 0002 alone keeps a file writable, 0444 does not.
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

// An entry with several of these bits needs every one of them in the mask. A hidden directory
// therefore fails under 39, which lacks the directory bit, and under 16, which lacks the hidden
// bit. Archive and read-only are never a reason to refuse, even with a mask of 0.
TEST(AttributesTest, MaskAdmitsHiddenSystemAndDirectoryOnlyByTheirBit) {
  struct Case {
    const char* name;
    // 39 is 32 + 4 + 2 + 1: archive, system, hidden and read-only. 16 is the directory bit alone,
    // and it adds directories to the ordinary files instead of selecting only directories.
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

}  // namespace
}  // namespace vask::platform
