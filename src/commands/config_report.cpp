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

std::string Field(std::string_view name, const std::string& value) {
  return JsonString(name) + ":" + value;
}

std::string Object(const std::vector<std::string>& fields) {
  std::string out = "{";
  for (size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
  return out + "}";
}

std::string Array(const std::vector<std::string>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + values[i];
  return out + "]";
}

std::string PathJson(const std::string& dos) {
  return Object(
      {Field("dos", JsonString(dos)), Field("host", JsonString(platform::StoredHostPath(dos)))});
}

std::string StepJson(const ConfigStep& step) {
  return Object({Field("place", JsonString(PlaceText(step.place))),
                 Field("file", JsonString(step.dosPath)),
                 Field("host_path", JsonString(StepHostPath(step))),
                 Field("found", JsonString(FindingText(step.finding)))});
}

std::string FileJson(const ConfigLookup& lookup) {
  const ConfigStep* read = lookup.Read();
  if (read == nullptr) return "null";
  return Object({Field("file", JsonString(read->dosPath)),
                 Field("host_path", JsonString(lookup.hostPath)),
                 Field("owner", JsonString(lookup.owner)), Field("mode", JsonString(lookup.mode))});
}

std::string DrivesJson() {
  const platform::DriveMap& map = platform::DrivesInUse();
  std::vector<std::string> fields;
  for (size_t i = 0; i < map.roots.size(); ++i) {
    if (map.roots[i]) {
      fields.push_back(
          Field(std::string(1, static_cast<char>('A' + i)), JsonString(*map.roots[i])));
    }
  }
  return Object(fields);
}

std::string SettingsJson(const Run& run) {
  const Settings& s = run.settings;
  return Object({
      Field("address", JsonString(AddressTextOf(run.currentAddress))),
      Field("outbound", PathJson(s.outboundDir)),
      Field("inbound", PathJson(s.inboundDir)),
      Field("protinbound", PathJson(s.protInboundDir)),
      Field("drives", DrivesJson()),
      Field("flavour", JsonString(FlavourName(s.flavour))),
      Field("backext", JsonString(s.backupExt)),
      Field("recover", JsonBool(s.recover)),
      Field("failed_transfers", JsonString(MailerKind(s))),
      Field("usebsy", JsonBool(s.useBusy)),
      Field("createlo", JsonBool(s.createLo)),
      Field("slash", JsonBool(s.optionChar == '/')),
      Field("flowpaths", JsonString(s.flowPaths == FlowPaths::kHost ? "HOST" : "DOS")),
      Field("log", s.logFile.empty() ? "null" : PathJson(s.logFile)),
  });
}

std::string CheckJson(const ConfigCheck& c) {
  return Object({Field("check", JsonString(c.name)), Field("ok", JsonBool(c.ok)),
                 Field("path", c.where.empty() ? "null" : JsonString(c.where)),
                 Field("why", JsonString(c.why))});
}

std::string ReportJson(const Run& run, const std::vector<ConfigCheck>& checks, bool ok) {
  std::vector<std::string> steps;
  for (const ConfigStep& step : run.configLookup.steps) steps.push_back(StepJson(step));
  std::vector<std::string> judged;
  for (const ConfigCheck& c : checks) judged.push_back(CheckJson(c));
  return Object({Field("config", FileJson(run.configLookup)), Field("lookup", Array(steps)),
                 Field("settings", SettingsJson(run)), Field("checks", Array(judged)),
                 Field("ok", JsonBool(ok))});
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
