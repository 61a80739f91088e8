// The exit codes of a run, named as in the README's exit-code table.
#pragma once

namespace vask {

enum class ExitCode : int {
  Success = 0,                 // done, the usage text shown, or REST/BACK "Done."
  Refused = 5,                 // recovery off, a busy node, an unknown keyword, a foreign config
  FileFailure = 10,            // a file or directory could not be used
  WrongOwnAddress = 15,        // ADDRESS= is not an address
  WrongCommandLine = 64,       // EX_USAGE of sysexits.h, as gateway tools use it: nothing was done
  OutOfMemory = 71,            // EX_OSERR of sysexits.h: the host gave the run no more memory
  UndecodableName = 200,       // a file that REST or BACK found names no address
  UnparsableLogAddress = 201,  // an address in bad-xfer.log does not parse
  BusyTempFailure = 203,       // the busy flag could not be made: no busy node
};

}  // namespace vask
