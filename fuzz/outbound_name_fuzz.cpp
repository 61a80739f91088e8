// DecodeOutboundName: only valid addresses decode, and the outbound layout decodes back.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "address/node_base.h"
#include "address/outbound_name.h"
#include "fuzz_sandbox.h"
#include "run/end_run.h"
#include "support/path.h"

using vask::fuzz::Require;

namespace {

constexpr std::array<const char*, 6> kOutbounds = {"D:\\OUT", "d:\\bbs\\echo\\out", "D:\\OUT.X",
                                                   "D:",      "D:\\A.B\\OUT",       "D:\\out\\"};
// A root outbound ("D:") is left out here: its zone directories (".003") are hidden names on
// the host, so a second run can't find the one the first created.
constexpr std::array<const char*, 5> kLaidOut = {"D:\\OUT", "d:\\bbs\\echo\\out", "D:\\OUT.X",
                                                 "D:\\A.B\\OUT", "D:\\out\\"};
constexpr std::array<const char*, 4> kExtensions = {".flo", ".REQ", ".bsy", ""};

int16_t Read16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Any path: a decoded address is valid and is what the address text says.
void DecodeAnyPath(const uint8_t* data, size_t size) {
  vask::Settings s;
  s.outboundDir = kOutbounds[data[0] % kOutbounds.size()];
  s.defaultZone = Read16(data + 1);
  const std::string path(reinterpret_cast<const char*>(data + 3), size - 3);
  vask::FidoAddress a{};
  std::string text = "untouched";
  if (!vask::DecodeOutboundName(s, path, a, text)) {
    Require(text == "untouched", "a refused path wrote the address text");
    return;
  }
  Require(a.zone >= 1 && a.net >= 0 && a.node >= 0 && a.point >= 0, "an invalid address decoded");
  Require(text == vask::AddressTextOf(a), "the address text is not the record's");
}

// A valid address through the outbound layout and back.
void RoundTrip(const uint8_t* data) {
  auto& box = vask::fuzz::Sandbox::Instance();
  static int runs = 0;
  if (runs++ % 2000 == 0) {  // zone and point directories pile up otherwise
    std::error_code ignored;
    std::filesystem::remove_all(box.Host("d"), ignored);
    for (const char* dir : {"d/out", "d/bbs/echo/out", "d/out.x", "d/a.b/out"}) {
      std::filesystem::create_directories(box.Host(dir));
    }
  }
  box.Restart();
  vask::Run run({vask::platform::ProgramPath()});
  std::string outbound = kLaidOut[data[0] % kLaidOut.size()];
  vask::StripTrailingBackslash(outbound);  // as the configuration reader leaves it
  run.settings.outboundDir = outbound;
  run.settings.defaultZone = static_cast<int16_t>(1 + (Read16(data + 1) & 0x7FFE));
  vask::FidoAddress a{static_cast<int16_t>(1 + (Read16(data + 3) & 0x0FFE)),
                      static_cast<int16_t>(Read16(data + 5) & 0x7FFF),
                      static_cast<int16_t>(Read16(data + 7) & 0x7FFF),
                      static_cast<int16_t>(Read16(data + 9) & 0x7FFF)};
  if (data[11] & 1) a.zone = run.settings.defaultZone;
  if (data[11] & 2) a.point = 0;
  run.currentAddress = a;
  const vask::Settings configured = run.settings;
  try {
    vask::BuildNodeBase(run);
  } catch (const vask::RunEnd&) {
    vask::fuzz::Broken("the layout's directories can't be made in the sandbox");
  }
  vask::FidoAddress decoded{};
  std::string text;
  const std::string path = run.nodeBase + kExtensions[data[12] % kExtensions.size()];
  Require(vask::DecodeOutboundName(configured, path, decoded, text), "a laid-out path is refused");
  Require(vask::SameAddress(decoded, a), "a laid-out path decodes to another address");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 13) return 0;
  DecodeAnyPath(data, size);
  RoundTrip(data);
  return 0;
}
