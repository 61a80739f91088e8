// What a search delivers about one host entry.
#pragma once

#include <optional>
#include <string>

#include "platform/host.h"

namespace vask::host {

// Attribute, time and size of the entry at `hostPath`, delivered as `name`;
// nullopt when it is gone (a dangling link counts as gone).
std::optional<FoundEntry> DescribeEntry(const std::string& hostPath, const std::string& name);

}  // namespace vask::host
