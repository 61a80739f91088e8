// Letter case in code page 866: the one folding that names and texts share.
#pragma once

#include <string>
#include <string_view>

namespace vask::platform {

// Latin a-z, Cyrillic а-п (0xA0-0xAF) and р-я (0xE0-0xEF) become their
// capitals; every other byte stays as it is.
char UpperCp866(char c);

// The capitals of UpperCp866 become small letters: the key that names are
// looked up and sorted by. Two texts fold alike exactly when UpperCp866 makes
// them equal.
std::string FoldCase(std::string_view text);

}  // namespace vask::platform
