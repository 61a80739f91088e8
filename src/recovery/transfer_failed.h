// Did the mailer fail to send a file that is not mail to this node?
#pragma once

#include <string>
#include <string_view>

#include "address/address_text.h"
#include "run/run.h"

namespace vask {

// True when the record line's first word names a mail packet or bundle.
// The extension is taken from the last dot of the word's name part.
bool IsMailFile(std::string_view line);

// The address word of a failure-log line: after its last blank, up to its first "@".
std::string AddressWord(std::string_view line);

// What a record that can't be looked for or read, or a failure log's line that
// names no address, makes of the answer.
enum class UnclearRecord {
  EndsRun,      // the run ends with the record's message, as REST's does
  CountsFailed  // a failure: whatever rests on the answer stays as it is
};

bool TransferFailed(Run& run, const std::string& nodeBase, const FidoAddress& node,
                    UnclearRecord unclear = UnclearRecord::EndsRun);

}  // namespace vask
