// Why a command line is refused: one line on standard error beside the usage text.
#pragma once

#include <string>
#include <string_view>

namespace vask {

// "vask2: <argument>: <why>" and a line end; the argument's control bytes in
// caret notation, as the log shows them, and an empty argument as "".
std::string ReasonLine(std::string_view argument, std::string_view why);

// Why a target text (its domain already judged) is no address: the form, or a
// number no outbound name can hold.
std::string AddressFault(std::string_view text);

inline constexpr std::string_view kMalformedDomain =
    "not an address (a domain after @ is 1 to 8 letters, digits, - or _)";

}  // namespace vask
