// A directory search's handle and how much it tells of the entries it finds.
#pragma once

#include <cstdint>

namespace vask::platform {

using SearchHandle = uint16_t;

// How much a search tells of the entries its wildcards match.
enum class SearchDetail {
  kWhole,
  // The name, and the directory, hidden and archive bits as the listing tells
  // them: no read-only bit, time or size. An entry the listing types as a
  // plain file or a directory is delivered as listed, without a look of its
  // own, so it may have gone since; any other is looked at as usual.
  kNames,
};

}  // namespace vask::platform
