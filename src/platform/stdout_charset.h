// What standard output's reader shows.
#pragma once

namespace vask::platform {

// The page's bytes as they are (a file, a pipe, a terminal of another character
// set), or a terminal that shows UTF-8, which is given each byte as its character.
enum class StdoutCharset { kCp866, kUtf8 };

}  // namespace vask::platform
