// The configuration reader over any file: it returns or ends with 5, 10 or 15, one line said.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/read_config.h"
#include "fuzz_sandbox.h"
#include "run/end_run.h"

using vask::fuzz::Require;

// Writes the input as the configuration file, restarts the layer and runs the reader with its
// output captured. Only RunEnd is caught, so any other exception ends the process as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& box = vask::fuzz::Sandbox::Instance();
  box.Write("c/work/vask.cfg", std::string_view(reinterpret_cast<const char*>(data), size));
  box.Restart();
  std::string output;
  vask::platform::CaptureStdout(&output);
  vask::Run run({vask::platform::ProgramPath(), "poll", "2:345/67"});
  int code = 0;
  try {
    vask::ReadConfig(run);
  } catch (const vask::RunEnd& end) {
    code = static_cast<int>(end.code);
  }
  vask::platform::CaptureStdout(nullptr);
  Require(code == 0 || code == 5 || code == 10 || code == 15, "an exit code the reader never uses");
  Require(!run.workFile.IsOpen(), "the configuration file stays open");
  if (code == 0) {
    Require(output.empty(), "a configuration that was read printed something");
  } else {
    // The first CR LF must also be the last two bytes, so a second line fails. The size test is
    // needed because for a single byte size() - 2 wraps round to npos, which would equal the
    // result of a failed find.
    Require(output.size() >= 2 && output.find("\r\n") == output.size() - 2,
            "a failing configuration must print exactly one line");
  }
  Require(vask::platform::OpenSearchCount() == 0, "a search outlives the reader");
  return 0;
}
