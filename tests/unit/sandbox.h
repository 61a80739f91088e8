// A throw-away host directory with drives C and D in it, for in-process runs of Vask's steps.
//
//   vask::testing::Sandbox box;                 // <tmp>/c is C:, <tmp>/d is D:, cwd C:\work
//   box.WriteFile("c/work/vask.cfg", "RECOVER YES\r\n");
//   vask::Run run = box.MakeRun({"poll", "2:345/67"});   // args[0] is C:\bin\vask2
//   int code = box.RunStep([&] { vask::ReadConfig(run); });
//   // code: the RunEnd code, or Sandbox::kReturned when the step came back;
//   // box.Output(): what the step printed.
//
// Only one Sandbox may live at a time: the platform layer and the captured
// standard output are process-wide.
#pragma once

#include <stdlib.h>  // mkdtemp

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/entry.h"
#include "platform/host.h"
#include "run/end_run.h"
#include "run/run.h"

namespace vask::testing {

class Sandbox {
 public:
  // RunStep's answer when the step returned instead of ending the run.
  static constexpr int kReturned = -1;

  // cwd and exe are sandbox-relative host paths; exe need not exist.
  explicit Sandbox(std::string cwd = "c/work", std::string exe = "c/bin/vask2") {
    std::string pattern = (std::filesystem::temp_directory_path() / "vask-unit-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    MakeDir("c");
    MakeDir("d");
    MakeDir(cwd);
    platform::Start(
        platform::Environment{"C=" + Host("c") + ";D=" + Host("d"), Host(cwd), Host(exe)});
    platform::CaptureStdout(&output_);
  }

  ~Sandbox() {
    platform::CaptureStdout(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // The host path of a sandbox-relative path ("" is the sandbox itself).
  std::string Host(std::string_view rel) const {
    return rel.empty() ? root_.string() : (root_ / rel).string();
  }

  void MakeDir(std::string_view rel) const { std::filesystem::create_directories(Host(rel)); }

  void WriteFile(std::string_view rel, std::string_view bytes) const {
    std::filesystem::path path = Host(rel);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }

  std::string ReadFile(std::string_view rel) const {
    std::ifstream in(Host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  bool Exists(std::string_view rel) const { return std::filesystem::exists(Host(rel)); }
  bool IsDir(std::string_view rel) const { return std::filesystem::is_directory(Host(rel)); }

  // A run whose argument 0 is the program path the platform reports.
  Run MakeRun(std::initializer_list<std::string> args) const {
    std::vector<std::string> all{platform::ProgramPath()};
    all.insert(all.end(), args.begin(), args.end());
    return Run(std::move(all));
  }

  // Runs one step; the exit code it ended the run with, or kReturned.
  template <typename Step>
  int RunStep(Step&& step) {
    try {
      std::forward<Step>(step)();
    } catch (const RunEnd& end) {
      return end.code;
    }
    return kReturned;
  }

  // A whole run with these arguments after argument 0.
  int RunVask(std::initializer_list<std::string> args) {
    std::vector<std::string> all{platform::ProgramPath()};
    all.insert(all.end(), args.begin(), args.end());
    return vask::RunVask(std::move(all));
  }

  // Standard output since the start or the last ClearOutput.
  const std::string& Output() const { return output_; }
  void ClearOutput() { output_.clear(); }

 private:
  std::filesystem::path root_;
  std::string output_;
};

}  // namespace vask::testing
