// ParseAddress: what parses prints as a text that parses back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "address/address_text.h"
#include "fuzz_sandbox.h"

using vask::fuzz::Require;

// The first bytes of the input fill the default address and what follows the eighth is the text,
// so the values of fields that the text leaves out are fuzzed too. An accepted text must survive
// printing and a second parse.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  vask::FidoAddress defaults;
  std::memcpy(&defaults, data, sizeof defaults);
  const std::string original(reinterpret_cast<const char*>(data + 8), size - 8);

  std::string text = original;
  vask::FidoAddress parsed = defaults;
  std::string addressText = "untouched";
  const bool ok = vask::ParseAddress(text, parsed, addressText);

  // The prefix is consumed even when the text is then refused, at most one slash and after it one
  // dot: "/.5" leaves "5", while "./5" leaves "/5".
  std::string trimmed = original;
  if (!trimmed.empty() && trimmed[0] == '/') trimmed.erase(0, 1);
  if (!trimmed.empty() && trimmed[0] == '.') trimmed.erase(0, 1);
  Require(text == trimmed, "the text loses more than a leading / and .");
  if (!ok) {
    Require(addressText == "untouched", "a refused text wrote the address text");
    return 0;
  }
  Require(addressText == vask::AddressTextOf(parsed), "address text is not the record's text");

  // The printed text names all four fields, so a -7 that the second parse failed to overwrite
  // shows up as a difference.
  vask::FidoAddress again{-7, -7, -7, -7};
  std::string reparsed = addressText;
  std::string reparsedText;
  Require(vask::ParseAddress(reparsed, again, reparsedText), "the printed address is refused");
  Require(vask::SameAddress(again, parsed), "the printed address parses to another record");
  Require(reparsedText == addressText, "the printed address prints differently");
  return 0;
}
