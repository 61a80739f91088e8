// Opening a file beneath a directory descriptor only when it is a plain file.
#pragma once

#include <sys/types.h>

#include "platform/posix/dir_handles.h"

namespace vask::platform {

// Only a plain file is a text file: a FIFO or a device under its name (put
// there by anyone, or swapped in since the look) is refused (EACCES), and
// never blocks the open. Non-blocking changes nothing for a plain file.
int OpenPlain(const AtName& at, int flags, mode_t mode = 0);

// Closes `fd` when it is open, and leaves it closed (-1).
void CloseSilently(int& fd);

}  // namespace vask::platform
