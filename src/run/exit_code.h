// The exit codes that scripts read.
#pragma once

namespace vask {

inline constexpr int kExitDone = 0;
// The run was refused: recovery off, a busy node, an unknown keyword.
inline constexpr int kExitRefused = 5;
inline constexpr int kExitFileFailure = 10;
inline constexpr int kExitBadOwnAddress = 15;
// The temporary file for taking a busy flag can't be created or closed.
inline constexpr int kExitNoTemporaryFlag = 203;
// EX_USAGE of sysexits.h, as FidoNet gateway tools use it: nothing was done.
inline constexpr int kExitUsage = 64;

}  // namespace vask
