// The directory searches open in the layer: each a snapshot of the names it delivers.
#pragma once

#include <dirent.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/search_detail.h"

namespace vask::platform {

struct DirRecord;

struct SearchCandidate {
  std::string stored;  // entry of the search's directory; empty for the directory itself
  std::string name;    // as delivered
  unsigned char type = DT_UNKNOWN;  // d_type from the listing
};

struct OpenSearch {
  uint16_t mask = 0;
  SearchDetail detail = SearchDetail::kWhole;
  // The directory searched, which lasts as long as the run.
  DirRecord& Dir() const { return *dir; }
  DirRecord* dir = nullptr;
  std::vector<SearchCandidate> candidates;  // in delivery order
  size_t next = 0;
  // A name without wildcards: delivered first, then its other spellings,
  // looked up once the exact one is delivered or missing, so an existence test
  // costs one stat.
  std::string variantsOf;
  bool exactPending = false;
  bool variantsPending = false;
};

struct OpenSearches {
  std::map<SearchHandle, OpenSearch> open;
  SearchHandle last = 0;  // the handle given out last
};

}  // namespace vask::platform
