// The request/backup merge against a byte model of the target: append-only, every line present.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/fail.h"
#include "fuzz_sandbox.h"
#include "recovery/merge.h"
#include "support/text.h"

using vask::fuzz::Require;

namespace {

constexpr vask::MergeTexts kTexts{"read source ", "read target ", "write target ", "appended",
                                  "unchanged"};

// Opening for appending cuts at the first Ctrl-Z of the last 128 bytes.
void CutTail(std::string& text) {
  const size_t start = text.size() > 128 ? text.size() - 128 : 0;
  const size_t z = text.find('\x1a', start);
  if (z != std::string::npos) text.resize(z);
}

bool Holds(const std::string& target, const std::string& line) {
  std::vector<std::string> lines = vask::fuzz::ModelLines(target);
  if (lines.empty()) lines.push_back("");  // an empty target reads as one empty line
  for (const std::string& t : lines) {
    if (vask::UpcaseText(t) == vask::UpcaseText(line)) return true;
  }
  return false;
}

std::string Expected(std::string target, const std::string& source, bool& appended) {
  CutTail(target);
  appended = false;
  for (const std::string& line : vask::fuzz::ModelLines(source)) {
    if (Holds(target, line)) continue;
    appended = true;
    CutTail(target);  // every append opens the target again
    if (!target.empty() && target.back() != '\r' && target.back() != '\n') target += "\r\n";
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
  vask::host::CaptureStdout(&output);
  vask::Run run({vask::host::ProgramPath()});
  int code = -1;
  try {
    vask::MergeMissingLines(run, "D:\\OUT\\source.txt", "D:\\OUT\\target.txt", kTexts);
  } catch (const vask::RunEnd& end) {
    code = end.code;
  }
  vask::host::CaptureStdout(nullptr);
  Require(code == -1, "the merge of two readable files failed");

  bool appended = false;
  const std::string want = Expected(target, source, appended);
  const std::string got = box.Read("d/out/target.txt");
  Require(got == want, "the target differs from the model");
  Require(box.Read("d/out/source.txt") == source, "the source changed");
  Require(output == (appended ? "appended\r\n" : "unchanged\r\n"), "the wrong report");
  // What the reader sees of the old target stays in front: the append rule only cuts at Ctrl-Z.
  const std::string old = target.substr(0, target.find('\x1a'));
  Require(got.compare(0, old.size(), old) == 0, "the old target is no prefix of the new one");
  // A Ctrl-Z left before the last 128 bytes can hide what is appended behind it. A lone LF at the
  // end counts as a line end for appending but not for reading, so the first line appended
  // joins the last line there.
  const bool loneLf =
      !old.empty() && old.back() == '\n' && (old.size() < 2 || old[old.size() - 2] != '\r');
  if (target.find('\x1a') == std::string::npos && !loneLf) {
    for (const std::string& line : vask::fuzz::ModelLines(source)) {
      // An empty line is held by an empty target, which need not stay empty.
      // After a lone CR at the end, an LF that starts the appended line reads as its line end.
      const bool eatenLf = !old.empty() && old.back() == '\r' && !line.empty() && line[0] == '\n';
      Require(line.empty() || eatenLf || Holds(got, line),
              "a source line is missing from the target");
    }
  }
  return 0;
}
