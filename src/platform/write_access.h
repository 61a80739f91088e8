// Whether this process may write where a DOS path leads, asked without writing anything.
#pragma once

#include <string>
#include <string_view>

namespace vask::platform {

enum class WriteAccess {
  kWritable,
  kMissing,    // no entry of the name, or no directory that could hold one
  kWrongKind,  // a directory where a file belongs, or the other way round
  kDenied,     // there, but this process's effective ids may not write it
  kUnknown,    // the host could not tell (descriptors, a failing disk)
};

struct AccessLook {
  WriteAccess access = WriteAccess::kUnknown;
  std::string hostPath;  // what was judged, as the host names it
};

// Where the DOS path lands on the host, its last component too as the host
// stores it (HostPathOf leaves that one as written). Changes no failure.
std::string StoredHostPath(std::string_view dosPath);

// A directory this process may make, rename and delete entries in.
// Neither leaves an error pending nor changes the last failure.
AccessLook DirWriteAccess(std::string_view dosPath);
// A plain file this process may append to or, when there is none, create in
// its directory.
AccessLook FileWriteAccess(std::string_view dosPath);

}  // namespace vask::platform
