// The text line reader: lines of at most 255 characters that re-join to the file's text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_sandbox.h"
#include "platform/text_file.h"

using vask::fuzz::Require;

namespace {

// CR ends a line and takes an LF right after it along; Ctrl-Z ends the text.
std::vector<std::string> ExpectedLines(std::string text) {
  text = text.substr(0, text.find('\x1a'));
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t cr = text.find('\r', at);
    const size_t end = cr == std::string::npos ? text.size() : cr;
    lines.push_back(text.substr(at, std::min<size_t>(end - at, 255)));
    at = end + 1;
    if (cr != std::string::npos && at < text.size() && text[at] == '\n') ++at;
  }
  return lines;
}

}  // namespace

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
  Require(lines == ExpectedLines(content), "the lines differ from the file's text");
  return 0;
}
