// The request/backup merge against a byte model of the target: append-only, every line present.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_sandbox.h"
#include "recovery/merge.h"
#include "run/end_run.h"
#include "support/text.h"

using vask::fuzz::Require;

namespace {

constexpr vask::MergeTexts kTexts{"read source ", "read target ", "write target ", "appended",
                                  "unchanged"};

bool Holds(const std::string& target, const std::string& line) {
  std::vector<std::string> lines = vask::fuzz::ModelLines(target);
  if (lines.empty()) lines.push_back("");  // an empty target reads as one empty line
  for (const std::string& t : lines) {
    if (vask::UpcaseText(t) == vask::UpcaseText(line)) return true;
  }
  return false;
}

std::string Expected(std::string target, const std::string& source, bool& appended) {
  vask::fuzz::CutEndMark(target);
  appended = false;
  for (const std::string& line : vask::fuzz::ModelLines(source)) {
    if (!vask::FitsOneLine(line) || Holds(target, line)) continue;
    appended = true;
    vask::fuzz::CutEndMark(target);  // every append opens the target again
    // An open last line is completed first: a lone CR gets its LF.
    if (!target.empty() && target.back() == '\r') target += "\n";
    if (!target.empty() && target.back() != '\n') target += "\r\n";
    target += line + "\r\n";
  }
  return target;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string all(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t split = std::min<size_t>(all.size(), data[0] * all.size() / 255);
  const std::string source = all.substr(0, split);
  const std::string target = all.substr(split);
  auto& box = vask::fuzz::Sandbox::Instance();
  box.Write("d/out/source.txt", source);
  const bool targetMissing = target.empty() && (data[0] & 1);
  std::error_code ignored;
  std::filesystem::remove(box.Host("d/out/target.txt"), ignored);
  if (!targetMissing) box.Write("d/out/target.txt", target);
  box.Restart();

  std::string output;
  vask::platform::CaptureStdout(&output);
  vask::Run run({vask::platform::ProgramPath()});
  int code = -1;
  try {
    vask::MergeMissingLines(run, "D:\\OUT\\source.txt", "D:\\OUT\\target.txt", kTexts);
  } catch (const vask::RunEnd& end) {
    code = static_cast<int>(end.code);
  }
  vask::platform::CaptureStdout(nullptr);
  Require(code == -1, "the merge of two readable files failed");

  bool appended = false;
  const std::string want = Expected(target, source, appended);
  const std::string got = box.Read("d/out/target.txt");
  Require(got == want, "the target differs from the model");
  Require(box.Read("d/out/source.txt") == source, "the source changed");
  Require(output == (appended ? "appended\r\n" : "unchanged\r\n"), "the wrong report");
  // The old target stays in front: appending cuts only its end mark.
  std::string old = target;
  vask::fuzz::CutEndMark(old);
  Require(got.compare(0, old.size(), old) == 0, "the old target is no prefix of the new one");
  // An empty line is held by an empty target, which need not stay empty.
  for (const std::string& line : vask::fuzz::ModelLines(source)) {
    if (!vask::FitsOneLine(line)) continue;  // never copied: a Ctrl-Z or NUL in it
    Require(line.empty() || Holds(got, line), "a source line is missing from the target");
  }
  return 0;
}
