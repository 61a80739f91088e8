// The directory searches open in the layer: each a snapshot of the names it delivers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/posix/dir_names.h"
#include "platform/search_detail.h"

namespace vask::platform {

struct DirRecord;

struct OpenSearch {
  uint16_t mask = 0;
  SearchDetail detail = SearchDetail::kWhole;
  // The directory searched, which lasts as long as the run.
  DirRecord& Dir() const { return *dir; }
  DirRecord* dir = nullptr;
  // Entries of the directory, each delivered under its stored name: the
  // listing itself, and which of its names go out in which order.
  DirNames listed;
  std::vector<uint32_t> order;
  size_t next = 0;
  // A pattern naming the directory itself: delivered once, under this name.
  std::string itself;
  bool itselfPending = false;
  // A name without wildcards: delivered first, then its other spellings,
  // looked up once the exact one is delivered or missing, so an existence test
  // costs one stat.
  std::string variantsOf;
  std::vector<std::string> variants;  // delivered after the listed names
  bool exactPending = false;
  bool variantsPending = false;
};

struct OpenSearches {
  std::map<SearchHandle, OpenSearch> open;
  SearchHandle last = 0;  // the handle given out last
};

}  // namespace vask::platform
