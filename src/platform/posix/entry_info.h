// What a search delivers about one host entry.
#pragma once

#include <optional>
#include <string>

#include "platform/host.h"

namespace vask::platform {

// Attribute, time and size of the entry `stored` of the host directory `dir`
// (the directory itself when empty), delivered as `name`; nullopt when it is
// gone (a dangling link counts as gone).
std::optional<FoundEntry> DescribeEntry(const std::string& dir, const std::string& stored,
                                        const std::string& name);

}  // namespace vask::platform
