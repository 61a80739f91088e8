// From the path of an outbound file back to the address it stands for.
#include "address/outbound_name.h"

#include "address/hex.h"
#include "address/node_names.h"
#include "platform/dos/case_fold.h"
#include "support/path.h"

namespace vask {

namespace {

// Characters first..last (1-based) of `text`; fewer or none past its end.
std::string_view Chars(std::string_view text, size_t first, size_t last) {
  if (first > text.size()) return {};
  return text.substr(first - 1, last - first + 1);
}

int16_t ZoneOf(const Settings& s, std::string_view dir, std::string_view dirExt) {
  if (platform::FoldAlike(WithoutTrailingBackslash(dir), s.outboundDir)) return s.defaultZone;
  return HexValue(Chars(dirExt, 2, 4));
}

}  // namespace

bool DecodeOutboundName(const Settings& settings, std::string_view path, FidoAddress& address,
                        std::string& addressText) {
  // Whole paths: a cut one could name another node's directory.
  const PathViews file = SplitWhole(path);
  const PathViews dir = SplitWhole(WithoutTrailingBackslash(file.dir));
  if (platform::FoldAlike(dir.ext.substr(0, 4), kPointDirExt)) {  // an 8.3 extension
    address.point = HexValue(Chars(file.name, 5, 8));
    address.node = HexValue(Chars(dir.name, 5, 8));
    address.net = HexValue(Chars(dir.name, 1, 4));
    address.zone = ZoneOf(settings, dir.dir, SplitWhole(WithoutTrailingBackslash(dir.dir)).ext);
  } else {
    address.point = 0;
    address.node = HexValue(Chars(file.name, 5, 8));
    address.net = HexValue(Chars(file.name, 1, 4));
    address.zone = ZoneOf(settings, file.dir, dir.ext);
  }
  const FidoAddress& a = address;
  if (a.zone <= 0 || a.net < 0 || a.node < 0 || a.point < 0) return false;
  addressText = AddressTextOf(address);
  return true;
}

}  // namespace vask
