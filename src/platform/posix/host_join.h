// Host paths joined from a directory and a name.
#pragma once

#include <string>
#include <string_view>

namespace vask::platform {

// `dir` + "/" + `name`, without doubling the slash of the root.
std::string JoinHost(const std::string& dir, const std::string& name);
// JoinHost into `path`, whose room is used again; `dir` and `name` may not
// point into `path`.
void JoinHostInto(std::string& path, std::string_view dir, std::string_view name);

}  // namespace vask::platform
