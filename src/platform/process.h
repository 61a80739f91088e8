// Process-wide host settings made once at start.
#pragma once

namespace vask::host {

// A closed standard output must not kill the run.
void IgnoreBrokenPipe();

}  // namespace vask::host
