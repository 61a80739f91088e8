// UpcaseText: idempotent, keeps the length, changes only the letters it folds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_sandbox.h"
#include "support/text.h"

using vask::fuzz::Require;

// Compares the result byte by byte with a model of the folded ranges. The length is checked first
// because the loop indexes both strings by the input's size.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string up = vask::UpcaseText(text);
  Require(up.size() == text.size(), "the length changes");
  Require(vask::UpcaseText(up) == up, "not idempotent");
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const unsigned char u = static_cast<unsigned char>(up[i]);
    const bool latin = c >= 'a' && c <= 'z';
    const bool cyrillicLow = c >= 0xA0 && c <= 0xAF;
    const bool cyrillicHigh = c >= 0xE0 && c <= 0xEF;
    // The ranges move by two distances: 0x61 becomes 0x41 and 0xA0 becomes 0x80, but 0xE0 becomes
    // 0x90. Other bytes must stay as they are.
    const unsigned char want = latin || cyrillicLow ? c - 0x20 : cyrillicHigh ? c - 0x50 : c;
    Require(u == want, "a character folds to the wrong capital");
  }
  return 0;
}
