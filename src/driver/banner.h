// The three banner lines that open every run.
#pragma once

#include <string>

namespace vask {

// "december 22, 2026" from the compiler's "Dec 22 2026".
std::string BuildDateText(const char* compilerDate);

// The build's date as the compiler writes it ("Dec 22 2026"): this file's, or
// SOURCE_DATE_EPOCH's, never that of another file built a day later.
const char* BuildDate();

void ShowBanner();

}  // namespace vask
