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
#include "temp_tree.h"

namespace vask::testing {

class Sandbox {
 public:
  // RunStep's answer when the step returned instead of ending the run.
  static constexpr int kReturned = -1;

  // cwd and exe are sandbox-relative host paths; exe need not exist.
  explicit Sandbox(std::string cwd = "c/work", std::string exe = "c/bin/vask2")
      : tree_("vask-unit-") {
    MakeDir("c");
    MakeDir("d");
    MakeDir(cwd);
    platform::Start(
        platform::Environment{"C=" + Host("c") + ";D=" + Host("d"), Host(cwd), Host(exe)});
    platform::CaptureStdout(&output_);
  }

  ~Sandbox() { platform::CaptureStdout(nullptr); }

  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // The host path of a sandbox-relative path ("" is the sandbox itself).
  std::string Host(std::string_view rel) const { return tree_.Host(rel); }

  void MakeDir(std::string_view rel) const { tree_.MakeDirs(rel); }

  // Its directory is made first when missing.
  void WriteFile(std::string_view rel, std::string_view bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Host(rel)).parent_path());
    tree_.Write(rel, bytes);
  }

  std::string ReadFile(std::string_view rel) const { return tree_.Read(rel); }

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
      return static_cast<int>(end.code);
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
  TempTree tree_;
  std::string output_;
};

}  // namespace vask::testing
