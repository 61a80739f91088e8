// The layer's pending I/O error: the codes it takes and the one place that holds it.
#pragma once

#include <string_view>

#include "platform/failure_note.h"
#include "platform/io_error_code.h"

namespace vask::platform {

// The pending I/O error: held until asked for; asking clears it.
IoError IoResult();

// Leaves `error` pending; a later failure replaces it, a success never clears it.
// It also becomes the last failure, told with the call's paths.
void HoldError(IoError error);
// Leaves the failure of the host call just made pending, as told by errno, and
// keeps that errno with the last failure.
void HoldHostError();
// The failure of the host call just made, as told by errno.
IoError HostError();
// Makes `error` the last failure without leaving it pending, as a search that
// finds nothing does.
void NoteFailure(IoError error);

// Each call on a path names it first; a failure of the call is told with it.
void NoteCall(std::string_view dosPath);
// The host entry that the call in progress works on now.
void NoteHostPath(std::string_view dir, std::string_view name);
// The last failure since the layer started; while an error is pending, the
// one that made it pending.
const FailureNote& LastFailure();
// Puts back a last failure that a call of the log's own has replaced.
void RestoreFailure(const FailureNote& note);
// Start forgets every failure of the run before.
void ForgetFailures();
bool ErrorPending();
void ClearPendingError();

}  // namespace vask::platform
