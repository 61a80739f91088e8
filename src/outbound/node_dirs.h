// The directories of the outbound that hold node files: main, zone and point directories.
#pragma once

#include <functional>
#include <string>

#include "run/run.h"
#include "support/dir_search.h"

namespace vask {

// Each directory without its closing "\": per zone directory (the main
// outbound among them) its point directories first, then itself. A link in
// place of a zone or point directory is passed over; the configured outbound
// may be one.
void ForEachNodeDir(Run& run, const std::function<void(const std::string& dir)>& visit);

}  // namespace vask
