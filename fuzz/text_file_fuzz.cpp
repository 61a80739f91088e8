// The text line reader: every byte but the line ends and the final Ctrl-Z run comes back, in order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_sandbox.h"
#include "platform/text_file.h"

using vask::fuzz::Require;

namespace {

// The input less its line ends and the run of Ctrl-Z bytes at its end.
std::string Kept(std::string text) {
  vask::fuzz::CutEndMark(text);
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& box = vask::fuzz::Sandbox::Instance();
  const std::string content(reinterpret_cast<const char*>(data), size);
  box.Write("c/work/in.txt", content);
  box.Restart();
  std::vector<std::string> lines;
  {
    vask::platform::TextFile file;
    file.Assign("C:\\work\\in.txt");
    file.Reset();
    Require(vask::platform::IoResult() == vask::platform::IoError::kNone, "the file does not open");
    while (!file.Eof()) {
      lines.push_back(file.ReadLine());
      Require(lines.back().find_first_of("\r\n") == std::string::npos, "a line end in a line");
      Require(lines.size() <= size, "more lines than bytes");
    }
    Require(file.ReadLine().empty(), "a line after the end");
    file.Close();
    Require(vask::platform::IoResult() == vask::platform::IoError::kNone, "reading left an error");
  }
  std::string joined;
  for (const std::string& line : lines) joined += line;
  Require(joined == Kept(content),
          "bytes other than line ends and the end mark were lost or moved");
  Require(lines == vask::fuzz::ModelLines(content), "the lines differ from the file's text");
  return 0;
}
