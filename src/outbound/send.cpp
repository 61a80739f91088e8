// SEND: a flow line for every file that the file arguments name.
#include "outbound/send.h"

#include <optional>

#include "outbound/flow_file.h"
#include "platform/dos/wildcard.h"
#include "platform/failure_text.h"
#include "platform/file_look.h"
#include "platform/host.h"
#include "platform/io_error.h"
#include "run/end_run.h"
#include "run/file_services.h"
#include "support/console.h"
#include "support/path.h"
#include "support/text.h"
#include "support/written_path.h"

namespace vask {

namespace {

// A path over the platform's limit is one that no command could use again
// (LIST would count it missing, a search or open refuses it): the run ends
// before a line names it, as for any file that can't be opened.
[[noreturn]] void RefuseLongPath(Run& run, const std::string& path) {
  platform::NoteCall(path);
  platform::NoteFailure(platform::IoError::kNameTooLong);
  EndRunNaming(run, ExitCode::FileFailure, "Can't open file " + path);
}

// A found name that is no single DOS component: with "\" in it, or "." or
// "..", the line would name another file (..\private.txt) than the one found.
bool IsOneComponent(std::string_view name) {
  return name != "." && name != ".." && name.find('\\') == std::string_view::npos;
}

// The line's path in the form the configuration asks for; nullopt for a host
// path that, read back, would name another file.
std::optional<std::string> LinePath(Run& run, const std::string& path) {
  if (run.settings.flowPaths == FlowPaths::kDos) return path;
  // A file gone since the search is named where it was, as a DOS line names it.
  std::string host = platform::AttachedHostPath(path).value_or(platform::HostPathOf(path));
  // A link may lead to a directory whose name holds a "\" or a line break:
  // read back, the line would be split there.
  if (host.find('\\') != std::string::npos || !FitsOneLine(host)) return std::nullopt;
  // LIST reads a host line through the drive map, so its DOS form must fit as
  // a DOS line must; the host path itself is longer by the drive's directory.
  PathRead back = ReadWrittenPath(host);
  if (back.outcome == PathWritten::kOutsideDrives) return std::nullopt;
  if (back.dos.size() > platform::kMaxFsName) RefuseLongPath(run, back.dos);
  return host;
}

// Why a found name gave no line.
constexpr std::string_view kLineBreak = "not attached: a line break in its name";
constexpr std::string_view kHostPathSplit =
    "not attached: its host path holds a \\ or a line break";

// Why a name found nothing to attach; `passedOver` why its matches gave no line.
std::string_view UnattachedWhy(bool matched, platform::IoError outcome,
                               std::string_view passedOver) {
  if (matched) return passedOver;
  switch (outcome) {
    case platform::IoError::kInvalidDrive:
      return "matches no file: its drive is not mapped (VASK_DRIVES)";
    case platform::IoError::kAccessDenied:
      return "matches no file: its directory can't be read";
    case platform::IoError::kTooManyOpenFiles:
      return "can't be looked for: too many open files";
    default:
      break;
  }
  return "matches no file";
}

// A name without wildcards that attaches nothing is a typing error or a file
// gone; a wildcard that matches nothing is an ordinary day of a cron job.
void ReportUnattached(const std::string& arg, const std::string& dir, bool matched,
                      platform::IoError outcome, std::string_view passedOver) {
  if (platform::HasWildcards(arg)) return;
  // The directory is made absolute only when it is the current one: a
  // directory that is not there has no absolute form to find.
  const std::string shown = dir.empty() ? AbsoluteDir(dir) + arg : arg;
  platform::WriteStderr("vask2: " + CaretNotation(shown) + ": " +
                        std::string(UnattachedWhy(matched, outcome, passedOver)) + "\n");
}

// Lines for one file argument; the flow file is opened at the run's first line.
void AttachArgument(Run& run, std::string arg, const std::string& flow, int32_t& lines) {
  std::string prefix;
  if (FirstChar(arg) == '+') {
    prefix = "^";
    arg.erase(0, 1);
  }
  // The search takes "/" as a separator too; so must the directory of the
  // line, or it would name a file in the current directory instead.
  PathRead read = ReadWrittenPath(arg);
  if (read.outcome == PathWritten::kOutsideDrives) {
    // As a file the platform can't reach: no line, and the operator told why.
    SayOutsideDrives(arg);
    return;
  }
  arg = std::move(read.dos);
  if (arg.size() > platform::kMaxFsName) RefuseLongPath(run, arg);
  // Whole paths: a flow line must name the file meant, however long its path.
  std::string dir = SplitPath(arg, PathLimits::Whole).dir;
  DirSearch search(arg, kMaskFiles);
  const bool matched = search.HasMatch();
  if (matched) dir = AbsoluteDir(dir);
  const int32_t before = lines;
  std::string_view passedOver = kLineBreak;
  for (const platform::FoundEntry& entry : search) {
    if (!IsOneComponent(entry.name)) continue;
    const std::string path = dir + entry.name;
    // A name with a line break would smuggle a second flow line in.
    if (!FitsOneLine(path)) continue;
    if (path.size() > platform::kMaxFsName) RefuseLongPath(run, path);
    const std::optional<std::string> linePath = LinePath(run, path);
    if (!linePath) {
      passedOver = kHostPathSplit;
      continue;
    }
    const std::string line = prefix + *linePath;
    if (lines == 0) OpenAppendOrCreate(run, run.workFile, flow);
    WriteChecked(run, run.workFile, line + "\r\n", flow);
    ++lines;
  }
  if (lines == before)
    ReportUnattached(arg, SplitPath(arg, PathLimits::Whole).dir, matched, search.Outcome(),
                     passedOver);
}

}  // namespace

void SendFiles(Run& run) {
  const std::string flow = FlowFileName(run);
  int32_t lines = 0;
  for (int i = run.state.argIndex; i <= run.ArgCount() - 1; ++i) {
    if (FirstChar(run.args[i]) == run.settings.optionChar) continue;
    AttachArgument(run, run.args[i], flow, lines);
  }
  if (lines > 0) CloseChecked(run, run.workFile, flow);
  PrintLine(std::to_string(lines) + " file(s) sent to " + run.addressText);
}

}  // namespace vask
