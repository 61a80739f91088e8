// The program's entry: the host's arguments into one run.
#include <string>
#include <vector>

#include "driver/entry.h"
#include "platform/host.h"

int main(int argc, char** argv) {
  vask::platform::IgnoreBrokenPipe();
  vask::platform::InstallSignalGuard();
  vask::platform::Start(vask::platform::EnvironmentOfProcess());
  std::vector<std::string> args{vask::platform::ProgramPath()};
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return vask::RunVask(std::move(args));
}
