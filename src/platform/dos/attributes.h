// Attribute bits of host entries and the search mask that admits them.
#pragma once

#include <cstdint>
#include <string_view>

namespace vask::platform {

// Attribute bits of a directory entry.
inline constexpr uint8_t kReadOnly = 1;
inline constexpr uint8_t kHidden = 2;
inline constexpr uint8_t kSystem = 4;
inline constexpr uint8_t kDirectory = 16;
inline constexpr uint8_t kArchive = 32;

enum class EntryKind { kDirectory, kPlainFile, kOther };

// A mode with no write bit at all is read-only, for every user.
bool IsReadOnlyMode(unsigned mode);

// `kind` is the entry's after following links; `name` is as stored.
uint8_t AttributesOf(std::string_view name, EntryKind kind, unsigned mode);

// Hidden, system and directory entries need their bit in the mask; the other
// bits never keep an entry out.
bool MaskAdmits(uint16_t mask, uint8_t attribute);

}  // namespace vask::platform
