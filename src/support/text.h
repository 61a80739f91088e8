// Upper-casing with the code page 866 folding, the text limit, and small text helpers.
#pragma once

#include <string>
#include <string_view>

#include "platform/host.h"

namespace vask {

// Latin a-z, Cyrillic а-п (0xA0-0xAF) and р-я (0xE0-0xEF) to their capitals.
std::string UpcaseText(std::string_view text);

// The same, in place.
void UpcaseInPlace(std::string& text);

// `head` and `tail` in `room`, whose memory is used again from call to call.
const std::string& JoinInto(std::string& room, std::string_view head, std::string_view tail);

// The first character, or NUL for an empty text.
inline char FirstChar(std::string_view text) { return text.empty() ? '\0' : text.front(); }

// False when `text` holds CR, LF, Ctrl-Z or NUL: written into a flow or request
// file, it would end the line early or the file for some readers.
bool FitsOneLine(std::string_view text);

// Control bytes (below a blank, and DEL) in caret notation, "^M" for CR, "^J"
// for LF; every other byte as it is. A text echoed this way can't end a report
// line early or steer a terminal.
std::string CaretNotation(std::string_view text);

// 1-based position of the last `c` in `text`, 0 when there is none.
int LastPos(char c, std::string_view text);

using platform::kMaxText;

}  // namespace vask
