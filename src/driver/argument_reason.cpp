// Why a command line is refused: one line on standard error beside the usage text.
#include "driver/argument_reason.h"

#include <algorithm>

#include "address/address_text.h"
#include "support/text.h"

namespace vask {

std::string ReasonLine(std::string_view argument, std::string_view why) {
  const std::string shown = argument.empty() ? "\"\"" : CaretNotation(argument);
  return "vask2: " + shown + ": " + std::string(why) + "\n";
}

std::string AddressFault(std::string_view text) {
  std::string copy(text);
  // "2:5020" reads as zone and node with no net between: the short forms
  // keep a zone only before net/node.
  if (std::count(copy.begin(), copy.end(), ':') == 1 && copy.find('/') == std::string::npos) {
    return "not an address (a net needs its node: zone:net/node)";
  }
  FidoAddress scratch;
  std::string ignored;
  if (!ParseAddress(copy, scratch, ignored, FieldRange::LowBits)) return "not an address";
  return "not an address (each number 0 to 32767, the zone from 1)";
}

}  // namespace vask
