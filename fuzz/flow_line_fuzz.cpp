// Whatever names a sender finds and whatever a request argument holds: every line that SEND
// and FREQ write is whole, and none holds CR, LF, Ctrl-Z or NUL.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "driver/entry.h"
#include "fuzz_sandbox.h"

using vask::fuzz::Require;

namespace {

// The file as lines ended by CR LF, each free of the forbidden bytes.
bool OnlyWholeCleanLines(const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) return false;
    for (size_t i = at; i < end; ++i) {
      const char c = text[i];
      if (c == '\r' || c == '\n' || c == '\x1a' || c == '\0') return false;
    }
    at = end + 2;
  }
  return true;
}

// A host name the fuzzer chose: anything but "/" and NUL.
std::string HostName(std::string name) {
  for (char& c : name) {
    if (c == '/' || c == '\0') c = '_';
  }
  if (name.empty() || name == "." || name == "..") name += "x";
  return name.substr(0, 200);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  const size_t split = all.find('\xff');
  const std::string name = HostName(all.substr(0, split));
  const std::string request = split == std::string::npos ? "" : all.substr(split + 1);
  auto& box = vask::fuzz::Sandbox::Instance();
  std::error_code ignored;
  std::filesystem::remove_all(box.Host("c/up"), ignored);
  std::filesystem::remove_all(box.Host("d/out"), ignored);
  std::filesystem::create_directories(box.Host("c/up"));
  std::filesystem::create_directories(box.Host("d/out"));
  box.Write("c/up/" + name, "x");
  box.Write("c/up/plain.txt", "y");
  box.Write("c/work/vask.cfg", "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nRECOVER YES\r\n");
  box.Restart();

  std::string output;
  vask::platform::CaptureStdout(&output);
  vask::RunVask({vask::platform::ProgramPath(), "send", "+C:\\up\\*.*", "10"});
  if (!request.empty()) {
    vask::RunVask({vask::platform::ProgramPath(), "freq", request, "!" + request, "10"});
  }
  vask::platform::CaptureStdout(nullptr);

  for (const char* file : {"d/out/0159000a.flo", "d/out/0159000a.req", "d/out/0159000a.bac"}) {
    Require(OnlyWholeCleanLines(box.Read(file)), "a written line is broken or holds a line end");
  }
  Require(box.Read("d/out/0159000a.flo").find("plain.txt") != std::string::npos,
          "the plain name was not sent");
  return 0;
}
