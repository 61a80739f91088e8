// The text line reader: lines of at most 255 characters that re-join to the file's text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_sandbox.h"
#include "platform/text_file.h"

using vask::fuzz::Require;

namespace {}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& box = vask::fuzz::Sandbox::Instance();
  const std::string content(reinterpret_cast<const char*>(data), size);
  box.Write("c/work/in.txt", content);
  box.Restart();
  std::vector<std::string> lines;
  {
    vask::host::TextFile file;
    file.Assign("C:\\work\\in.txt");
    file.Reset();
    Require(vask::host::IoResult() == 0, "the file does not open");
    while (!file.Eof()) {
      lines.push_back(file.ReadLine());
      Require(lines.back().size() <= 255, "a line over 255 characters");
      Require(lines.size() <= size, "more lines than bytes");
    }
    Require(file.ReadLine().empty(), "a line after the end");
    file.Close();
    Require(vask::host::IoResult() == 0, "reading left an error");
  }
  Require(lines == vask::fuzz::ModelLines(content), "the lines differ from the file's text");
  return 0;
}
