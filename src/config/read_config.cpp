// Finding and reading the configuration file into Settings and the own address.
#include "config/read_config.h"

#include <array>
#include <optional>
#include <vector>

#include "address/address_text.h"
#include "address/node_names.h"
#include "platform/config_look.h"
#include "platform/failure_text.h"
#include "platform/host.h"
#include "platform/io_error.h"
#include "platform/text_file.h"
#include "run/end_run.h"
#include "run/file_services.h"
#include "support/dir_search.h"
#include "support/path.h"
#include "support/text.h"
#include "support/written_path.h"

namespace vask {

// Finds the configuration file and applies it line by line, in file order, to run.settings and the
// own address. Each line is upper-cased, matched by its beginning against kConfigKeywords, and the
// rest of it is handed on as the value. Positions into a line count from 1, so ApplyLine passes
// the keyword's length plus one. Unknown keywords, rejected values and read errors end the run
// through EndRun, while finding no file leaves the settings as they were.
std::string ValueAfter(std::string_view line, size_t p) {
  if (p < 1 || p > line.size()) return {};
  return std::string(line.substr(p - 1));
}

// Since p counts from 1 and substr from 0, the character at p is skipped as the separator,
// whatever it is. For "USEBSY=YES" p is 7, the "=" stands there, and the three characters after it
// are compared. Text after YES is ignored, and a line too short counts as no.
bool IsYesValue(std::string_view line, size_t p) {
  if (line.size() < p + 3) return false;
  return UpcaseText(line.substr(p, 3)) == "YES";
}

namespace {

enum class Keyword {
  Address,
  Flavour,
  Outbound,
  CreateLo,
  UseBusy,
  Recover,
  Xenia,
  Bink,
  Inbound,
  ProtInbound,
  Slash,
  BackExt,
  FlowPaths,
  Log,
  Unknown
};

struct KeywordEntry {
  std::string_view text;
  Keyword keyword;
};

constexpr std::array<KeywordEntry, 15> kConfigKeywords{{
    {"ADDRESS=", Keyword::Address},
    {"FLAVOUR=", Keyword::Flavour},
    {"OUTBOUND=", Keyword::Outbound},
    {"CREATELO", Keyword::CreateLo},
    {"USEBSY", Keyword::UseBusy},
    {"RECOVER", Keyword::Recover},
    {"XENIA", Keyword::Xenia},
    {"BINK", Keyword::Bink},
    {"INBOUND=", Keyword::Inbound},
    {"PROTINBOUND=", Keyword::ProtInbound},
    {"SLASH", Keyword::Slash},
    {"BACKEXT=", Keyword::BackExt},
    {"FLOWPATHS=", Keyword::FlowPaths},
    {"LOG=", Keyword::Log},
    {"UNKNOWN", Keyword::Unknown},
}};

const KeywordEntry& MatchKeyword(std::string_view line) {
  for (const KeywordEntry& k : kConfigKeywords) {
    if (line.substr(0, k.text.size()) == k.text) return k;
  }
  return kConfigKeywords.back();
}

// The line being read, for the note that tells where a refusal comes from.
struct ConfigLine {
  const std::string& file;  // as opened
  int number = 0;
  EndNote Note(std::string what) const {
    return {platform::HostPathOf(file) + ":" + std::to_string(number), std::move(what)};
  }
};

void SetAddress(Run& run, const ConfigLine& at, std::string value) {
  run.addressText = std::move(value);
  if (!ParseAddress(run.addressText, run.currentAddress, run.addressText, FieldRange::Signed16)) {
    EndRun(run, ExitCode::WrongOwnAddress, "Incorrect address " + run.addressText,
           at.Note("ADDRESS=" + run.addressText + ": not an address"));
  }
  run.settings.defaultZone = run.currentAddress.zone;
  run.currentAddress.point = 0;
}

// What is wrong with a line that no keyword takes as it is. The first word
// names it: the line itself is on standard output, which a cron job drops.
std::string UnknownText(std::string_view line, std::string_view why) {
  if (!why.empty()) return std::string(why);
  if (line.front() == ' ' || line.front() == '\t') return "a keyword must start the line";
  const std::string_view word = line.substr(0, line.find_first_of(" \t="));
  std::string text = "unknown keyword \"" + std::string(word) + "\"";
  if (line.front() == '#') text += "; comments start with ';', not '#'";
  return text;
}

[[noreturn]] void FailUnknown(Run& run, const ConfigLine& at, const std::string& line,
                              std::string_view why = {}) {
  EndRun(run, ExitCode::Refused, "Unknown keyword " + line, at.Note(UnknownText(line, why)));
}

// The flavour becomes part of outbound file names, so only the five names are taken.
std::string FlavourFromName(std::string_view v) {
  if (v == "NORMAL") return "f";
  if (v == "HOLD") return "h";
  if (v == "CRASH") return "c";
  if (v == "IMM") return "i";
  if (v == "DIRECT") return "d";
  return {};
}

// The value as written, before the line is upper-cased: a host path is
// matched against the drive map in the case the host stores. Nullopt for a
// host path that no drive holds.
std::optional<std::string> PathSetting(std::string_view written) {
  PathRead read = ReadWrittenPath(written);
  if (read.outcome == PathWritten::kOutsideDrives) return std::nullopt;
  return UpcaseText(std::string_view(read.dos).substr(0, kMaxText));
}

void SetDirectory(Run& run, const ConfigLine& at, std::string_view keyword, std::string& setting,
                  const std::string& written) {
  std::optional<std::string> value = PathSetting(written);
  if (!value) {
    // Never half used: no directory of another drive stands in for it.
    setting = UpcaseText(written);
    EndRunNaming(
        run, ExitCode::FileFailure, "Dir " + setting + " not found",
        at.Note(std::string(keyword) + " " + written + ": outside every drive of the map"));
  }
  setting = std::move(*value);
  StripTrailingBackslash(setting);
  switch (DirPresence(setting)) {
    case Presence::kThere:
      return;
    case Presence::kMissing:
      EndRunNaming(
          run, ExitCode::FileFailure, "Dir " + setting + " not found",
          at.Note(std::string(keyword) + " names no directory: " + platform::HostPathOf(setting)));
    case Presence::kUnknown:
      // One that exists may be there unseen, as when no descriptor is left.
      EndRunNaming(run, ExitCode::FileFailure, "Can't read dir " + setting,
                   at.Note(std::string(keyword) + " names a directory that can't be read: " +
                           platform::HostPathOf(setting)));
  }
}

bool IsBackupExtension(std::string_view ext) {
  if (ext.empty() || ext.size() > 3) return false;
  for (char c : ext) {
    if (!(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9')) return false;
  }
  return !IsOutboundExtension("." + std::string(ext));
}

void SetBackupExt(Settings& s, const std::string& value) { s.backupExt = "." + value; }

std::optional<FlowPaths> FlowPathsFromName(std::string_view v) {
  if (v == "DOS") return FlowPaths::kDos;
  if (v == "HOST") return FlowPaths::kHost;
  return std::nullopt;
}

// `line` upper-cased, `written` as the file has it.
void ApplyLine(Run& run, const ConfigLine& at, const std::string& line,
               const std::string& written) {
  const KeywordEntry& k = MatchKeyword(line);
  const std::string value = ValueAfter(line, k.text.size() + 1);
  const std::string path = ValueAfter(written, k.text.size() + 1);
  const bool yes = IsYesValue(line, k.text.size() + 1);
  Settings& s = run.settings;
  switch (k.keyword) {
    case Keyword::Address:
      SetAddress(run, at, value);
      break;
    case Keyword::Flavour:
      s.flavour = FlavourFromName(value);
      if (s.flavour.empty()) {
        FailUnknown(run, at, line, "FLAVOUR= takes NORMAL, HOLD, CRASH, IMM or DIRECT");
      }
      break;
    case Keyword::Outbound:
      SetDirectory(run, at, k.text, s.outboundDir, path);
      break;
    case Keyword::Inbound:
      SetDirectory(run, at, k.text, s.inboundDir, path);
      break;
    case Keyword::ProtInbound:
      SetDirectory(run, at, k.text, s.protInboundDir, path);
      break;
    case Keyword::CreateLo:
      s.createLo = yes;
      break;
    case Keyword::UseBusy:
      s.useBusy = yes;
      break;
    case Keyword::Recover:
      s.recover = yes;
      break;
    case Keyword::Xenia:
      s.xeniaMode = yes;
      break;
    case Keyword::Bink:
      s.xeniaMode = !yes;
      break;
    case Keyword::Slash:
      if (yes) s.optionChar = '/';
      break;
    case Keyword::BackExt:
      if (!IsBackupExtension(value)) {
        FailUnknown(run, at, line,
                    "BACKEXT= takes 1 to 3 letters or digits, not an extension of the outbound");
      }
      SetBackupExt(s, value);
      break;
    case Keyword::FlowPaths:
      if (const std::optional<FlowPaths> form = FlowPathsFromName(value)) {
        s.flowPaths = *form;
      } else {
        FailUnknown(run, at, line, "FLOWPATHS= takes DOS or HOST");
      }
      break;
    case Keyword::Log:
      // A log no drive holds is written nowhere else.
      if (std::optional<std::string> log = PathSetting(path)) {
        s.logFile = std::move(*log);
      } else {
        s.logFile.clear();
        SayOutsideDrives(path);
      }
      break;
    case Keyword::Unknown:
      FailUnknown(run, at, line);
  }
}

constexpr std::string_view kDiskError = "Oops - disk error while reading config.";

[[noreturn]] void FailDiskError(Run& run, const EndNote& note = {}) {
  EndRun(run, ExitCode::FileFailure, kDiskError, note);
}

// One line, as the other refusals: the file, what is wrong with it, and the ways out.
std::string UntrustedText(const platform::ConfigLook& look) {
  return "Config file " + look.hostPath + " refused: owner " + look.owner + ", mode " + look.mode +
         "; chown root, chmod go-w, or name another with VASK_CONFIG=";
}

enum class ConfigOpened { kOpened, kAbsent };

// A file that is there but can't be read, or that another user could have
// written, ends the run before any of its lines counts. What the step found
// is kept for CONFIG.
ConfigOpened OpenConfig(Run& run, ConfigStep& step) {
  if (step.dosPath.empty()) {
    step.finding = ConfigFinding::kNoDrive;
    return ConfigOpened::kAbsent;
  }
  const std::string& name = step.dosPath;
  platform::TextFile& file = run.workFile;
  file.Assign(name);
  const platform::ConfigLook look = file.ResetConfig();
  switch (look.found) {
    case platform::ConfigFound::kAbsent:
      step.finding = ConfigFinding::kAbsent;
      return ConfigOpened::kAbsent;
    case platform::ConfigFound::kOpened:
      step.finding = ConfigFinding::kRead;
      run.configLookup.hostPath = look.hostPath;
      run.configLookup.owner = look.owner;
      run.configLookup.mode = look.mode;
      return ConfigOpened::kOpened;
    case platform::ConfigFound::kUnreadable:
      // Told by the host's reason when the host gave one.
      if (platform::LastFailure().error != platform::IoError::kNone) FailDiskError(run);
      FailDiskError(run,
                    {platform::HostPathOf(name), "can't be opened (reading the configuration)"});
    case platform::ConfigFound::kUntrusted:
      EndRunNaming(run, ExitCode::Refused, UntrustedText(look),
                   {look.hostPath, "owner " + look.owner + ", mode " + look.mode +
                                       ": another user could have written it"});
  }
  FailDiskError(run);
}

// The steps in order; the first that opens a file decides.
ConfigOpened OpenFirstOf(Run& run) {
  for (ConfigStep& step : run.configLookup.steps) {
    if (OpenConfig(run, step) == ConfigOpened::kOpened) return ConfigOpened::kOpened;
  }
  return ConfigOpened::kAbsent;
}

// The program's name less its last character, ".cfg": here first, then beside
// the program, then the system's vask.cfg (where a package puts it). The first
// entry of the name decides, a link too, wherever it leads.
ConfigOpened OpenFoundConfig(Run& run) {
  PathParts self = SplitPath(run.args.at(0), PathLimits::Whole);
  std::string base = self.name.substr(0, self.name.empty() ? 0 : self.name.size() - 1);
  std::vector<ConfigStep>& steps = run.configLookup.steps;
  steps = {{ConfigPlace::kWorkingDir, base + ".cfg"}};
  // A program that no drive holds has no directory of its own to look in.
  if (!self.dir.empty()) steps.push_back({ConfigPlace::kBesideProgram, self.dir + base + ".cfg"});
  steps.push_back({ConfigPlace::kSystem, platform::SystemConfigFile()});
  return OpenFirstOf(run);
}

// VASK_CONFIG names the one file to read, and it must be there.
ConfigOpened OpenConfigToRead(Run& run) {
  const std::optional<std::string> named = platform::NamedConfigFile();
  if (!named) return OpenFoundConfig(run);
  if (named->empty()) FailDiskError(run, {"VASK_CONFIG", "names no file"});
  run.configLookup.steps = {{ConfigPlace::kNamed, *named}};
  if (OpenFirstOf(run) == ConfigOpened::kAbsent) {
    FailDiskError(run, {platform::HostPathOf(*named), "no such file (VASK_CONFIG)"});
  }
  return ConfigOpened::kOpened;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

void ReadConfig(Run& run) {
  if (OpenConfigToRead(run) == ConfigOpened::kAbsent) return;
  platform::TextFile& file = run.workFile;
  ConfigLine at{run.workFile.Name(), 0};
  ReadEachLine(run, file, kDiskError, {}, [&](std::string line) {
    // Some editors begin a UTF-8 file with a mark that is no part of its text.
    if (++at.number == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    if (line.empty() || line.front() == ';') return;
    // A setting holds at most 255 characters; so does the line it comes from.
    const std::string written = line.substr(0, kMaxText);
    ApplyLine(run, at, UpcaseText(written), written);
  });
  file.Close();
  FailOnIoError(run, kDiskError);
}

}  // namespace vask
