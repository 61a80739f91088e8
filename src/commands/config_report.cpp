// CONFIG: which configuration file the run read and why, its settings as used, and the checks.
#include "commands/config_report.h"

#include <string>
#include <vector>

#include "address/address_text.h"
#include "commands/config_checks.h"
#include "platform/host.h"
#include "platform/write_access.h"
#include "run/file_services.h"
#include "support/json_text.h"

namespace vask {

namespace {

std::string_view PlaceText(ConfigPlace place) {
  switch (place) {
    case ConfigPlace::kWorkingDir:
      return "working directory";
    case ConfigPlace::kBesideProgram:
      return "beside the program";
    case ConfigPlace::kSystem:
      return "system file";
    case ConfigPlace::kNamed:
      break;
  }
  return "VASK_CONFIG";
}

std::string_view FindingText(ConfigFinding finding) {
  switch (finding) {
    case ConfigFinding::kNotLooked:
      return "not looked at";
    case ConfigFinding::kAbsent:
      return "none";
    case ConfigFinding::kNoDrive:
      return "outside every drive";
    case ConfigFinding::kRead:
      break;
  }
  return "read";
}

std::string StepHostPath(const ConfigStep& step) {
  if (!step.dosPath.empty()) return platform::StoredHostPath(step.dosPath);
  return step.place == ConfigPlace::kSystem ? platform::SystemConfigHostPath() : std::string();
}

// The flavour as FLAVOUR= names it.
std::string FlavourName(const std::string& letter) {
  if (letter == "f") return "NORMAL";
  if (letter == "h") return "HOLD";
  if (letter == "c") return "CRASH";
  if (letter == "i") return "IMM";
  if (letter == "d") return "DIRECT";
  return letter;
}

// As VASK_DRIVES writes it.
std::string DrivesText() {
  const platform::DriveMap& map = platform::DrivesInUse();
  std::string text;
  for (size_t i = 0; i < map.roots.size(); ++i) {
    if (!map.roots[i]) continue;
    if (!text.empty()) text += ';';
    text += std::string(1, static_cast<char>('A' + i)) + "=" + *map.roots[i];
  }
  return text;
}

const char* YesNo(bool yes) { return yes ? "YES" : "NO"; }
const char* JsonBool(bool yes) { return yes ? "true" : "false"; }
const char* MailerKind(const Settings& s) { return s.xeniaMode ? "XENIA" : "BINK"; }

// ---- text ---------------------------------------------------------------------

std::string PathText(const std::string& dos) {
  return dos + " (" + platform::StoredHostPath(dos) + ")";
}

std::vector<std::string> LookupLines(const ConfigLookup& lookup) {
  std::vector<std::string> lines;
  const ConfigStep* read = lookup.Read();
  lines.push_back("Config file: " + (read ? read->dosPath + " (" + lookup.hostPath + ")"
                                          : "none, built-in settings"));
  for (const ConfigStep& step : lookup.steps) {
    std::string line = "Looked for: " + std::string(PlaceText(step.place)) + " ";
    line +=
        step.dosPath.empty() ? StepHostPath(step) : step.dosPath + " (" + StepHostPath(step) + ")";
    lines.push_back(line + ": " + std::string(FindingText(step.finding)));
  }
  return lines;
}

std::vector<std::string> SettingLines(const Run& run) {
  const Settings& s = run.settings;
  return {
      "Address: " + AddressTextOf(run.currentAddress),
      "Outbound: " + PathText(s.outboundDir),
      "Inbound: " + PathText(s.inboundDir),
      "ProtInbound: " + PathText(s.protInboundDir),
      "Drives: " + DrivesText(),
      "Flavour: " + FlavourName(s.flavour),
      "BackExt: " + s.backupExt,
      std::string("Recover: ") + YesNo(s.recover),
      std::string("Failed transfers: ") + MailerKind(s),
      std::string("UseBsy: ") + YesNo(s.useBusy),
      std::string("CreateLo: ") + YesNo(s.createLo),
      std::string("Slash: ") + YesNo(s.optionChar == '/'),
      std::string("FlowPaths: ") + (s.flowPaths == FlowPaths::kHost ? "HOST" : "DOS"),
      "Log: " + (s.logFile.empty() ? std::string("none") : PathText(s.logFile)),
  };
}

std::string CheckLine(const ConfigCheck& c) {
  std::string line = "Check " + c.name + ": " + (c.ok ? "ok, " : "FAILED, ");
  if (!c.where.empty()) line += c.where + ": ";
  return line + c.why;
}

// ---- JSON ---------------------------------------------------------------------

std::string PathJson(const std::string& dos) {
  return JsonObject({JsonField("dos", JsonString(dos)),
                     JsonField("host", JsonString(platform::StoredHostPath(dos)))});
}

std::string StepJson(const ConfigStep& step) {
  return JsonObject({JsonField("place", JsonString(PlaceText(step.place))),
                     JsonField("file", JsonString(step.dosPath)),
                     JsonField("host_path", JsonString(StepHostPath(step))),
                     JsonField("found", JsonString(FindingText(step.finding)))});
}

std::string FileJson(const ConfigLookup& lookup) {
  const ConfigStep* read = lookup.Read();
  if (read == nullptr) return "null";
  return JsonObject({JsonField("file", JsonString(read->dosPath)),
                     JsonField("host_path", JsonString(lookup.hostPath)),
                     JsonField("owner", JsonString(lookup.owner)),
                     JsonField("mode", JsonString(lookup.mode))});
}

std::string DrivesJson() {
  const platform::DriveMap& map = platform::DrivesInUse();
  std::vector<std::string> fields;
  for (size_t i = 0; i < map.roots.size(); ++i) {
    if (map.roots[i]) {
      fields.push_back(
          JsonField(std::string(1, static_cast<char>('A' + i)), JsonString(*map.roots[i])));
    }
  }
  return JsonObject(fields);
}

std::string SettingsJson(const Run& run) {
  const Settings& s = run.settings;
  return JsonObject({
      JsonField("address", JsonString(AddressTextOf(run.currentAddress))),
      JsonField("outbound", PathJson(s.outboundDir)),
      JsonField("inbound", PathJson(s.inboundDir)),
      JsonField("protinbound", PathJson(s.protInboundDir)),
      JsonField("drives", DrivesJson()),
      JsonField("flavour", JsonString(FlavourName(s.flavour))),
      JsonField("backext", JsonString(s.backupExt)),
      JsonField("recover", JsonBool(s.recover)),
      JsonField("failed_transfers", JsonString(MailerKind(s))),
      JsonField("usebsy", JsonBool(s.useBusy)),
      JsonField("createlo", JsonBool(s.createLo)),
      JsonField("slash", JsonBool(s.optionChar == '/')),
      JsonField("flowpaths", JsonString(s.flowPaths == FlowPaths::kHost ? "HOST" : "DOS")),
      JsonField("log", s.logFile.empty() ? "null" : PathJson(s.logFile)),
  });
}

std::string CheckJson(const ConfigCheck& c) {
  return JsonObject({JsonField("check", JsonString(c.name)), JsonField("ok", JsonBool(c.ok)),
                     JsonField("path", c.where.empty() ? "null" : JsonString(c.where)),
                     JsonField("why", JsonString(c.why))});
}

std::string ReportJson(const Run& run, const std::vector<ConfigCheck>& checks, bool ok) {
  std::vector<std::string> steps;
  for (const ConfigStep& step : run.configLookup.steps) steps.push_back(StepJson(step));
  std::vector<std::string> judged;
  for (const ConfigCheck& c : checks) judged.push_back(CheckJson(c));
  return JsonObject({JsonField("config", FileJson(run.configLookup)),
                     JsonField("lookup", JsonArray(steps)),
                     JsonField("settings", SettingsJson(run)),
                     JsonField("checks", JsonArray(judged)), JsonField("ok", JsonBool(ok))});
}

const ConfigCheck* FirstFailed(const std::vector<ConfigCheck>& checks) {
  for (const ConfigCheck& c : checks) {
    if (!c.ok) return &c;
  }
  return nullptr;
}

}  // namespace

RunOutcome ShowConfig(Run& run) {
  const std::vector<ConfigCheck> checks = CheckConfig(run);
  const ConfigCheck* failed = FirstFailed(checks);
  if (run.state.listForm == ListForm::Json) {
    PrintChecked(run, ReportJson(run, checks, failed == nullptr));
  } else {
    for (const std::string& line : LookupLines(run.configLookup)) PrintChecked(run, line);
    for (const std::string& line : SettingLines(run)) PrintChecked(run, line);
    for (const ConfigCheck& c : checks) PrintChecked(run, CheckLine(c));
  }
  if (failed == nullptr) return {ExitCode::Success, ""};
  // Standard error names the first check that failed, as every refusal says why.
  EndRunNaming(
      run, ExitCode::Refused, "",
      {failed->where.empty() ? failed->name : failed->where, failed->name + ": " + failed->why});
}

}  // namespace vask
