// The names a host directory holds.
#pragma once

#include <string>
#include <vector>

namespace vask::host {

// Every entry name but "." and ".."; empty when the directory can't be read.
std::vector<std::string> ListDirectory(const std::string& hostDir);

// `dir` + "/" + `name`, without doubling the slash of the root.
std::string JoinHost(const std::string& dir, const std::string& name);

}  // namespace vask::host
