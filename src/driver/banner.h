// The three banner lines that open every run.
#pragma once

#include <string>

namespace vask {

// "december 22, 2026" from the compiler's "Dec 22 2026".
std::string BuildDateText(const char* compilerDate);

void ShowBanner();

}  // namespace vask
