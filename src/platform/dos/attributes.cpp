// The attribute bits a host entry shows, and the mask rule of searches.
#include "platform/dos/attributes.h"

namespace vask::platform {

bool IsReadOnlyMode(unsigned mode) { return (mode & 0222) == 0; }

uint8_t AttributesOf(std::string_view name, EntryKind kind, unsigned mode) {
  uint8_t attribute = 0;
  if (IsReadOnlyMode(mode)) attribute |= kReadOnly;
  if (name.size() > 1 && name[0] == '.' && name != "..") attribute |= kHidden;
  if (kind == EntryKind::kDirectory) attribute |= kDirectory;
  if (kind == EntryKind::kPlainFile) attribute |= kArchive;
  return attribute;
}

bool MaskAdmits(uint16_t mask, uint8_t attribute) {
  constexpr uint8_t kSelective = kHidden | kSystem | kDirectory;
  return (attribute & kSelective & ~mask) == 0;
}

}  // namespace vask::platform
