// LIST: what waits in the outbound for whom, and why the mailer will not send it, one line per node
// and its warnings, as text or as JSON Lines, and the totals.
#include "commands/list.h"

#include <vector>

#include "commands/unlock.h"
#include "run/file_services.h"
#include "support/json_text.h"
#include "support/time_text.h"

namespace vask {

namespace {

// Renders the summary of a node either as a text line, joined from Items, or as a JSON object, put
// together from helpers that each return finished JSON. ListNodes collects the nodes, summarises
// each and prints it in the form set in run.state.listForm. Items also decides for both forms
// whether a node is listed at all. Where the text leaves an item out, the JSON keeps its key with
// null, false or an empty array.
std::string Decimal(uint64_t n) { return std::to_string(n); }

// The mailer's text may hold any byte; a line end in it would split the report.
std::string Printable(std::string text) {
  for (char& c : text) {
    // The cast matters where char is signed: a byte from 0x80 up would be negative there, and so
    // be replaced too.
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return text;
}

// What is there but can't be read or shown is told as such.
constexpr const char* kUnreadable = " (unreadable)";

constexpr int64_t kTellWaitFrom = 60;

std::string FlagItem(const char* word, const FlagSummary& flag) {
  if (!flag.holder) return word + std::string(kUnreadable);
  const FlagHolder& h = *flag.holder;
  std::string item = std::string(word) + " (" + AgeText(h.age) + " old";
  if (h.pid) {
    item += ", process " + std::to_string(*h.pid);
    item += h.state == platform::ProcessState::kRunning ? " running" : " not running";
  }
  return item + ")";
}

// How long it waits, once that is worth telling: what was just written keeps its item as it was.
std::string WaitText(int64_t age) {
  return age < kTellWaitFrom ? "" : ", " + AgeText(age) + " old";
}

std::vector<std::string> Items(const NodeSummary& node) {
  std::vector<std::string> items;
  for (const FlowSummary& f : node.flow) {
    // An empty or all-sent flow file is a poll: its age tells nothing of a wait.
    const std::string age = f.pending ? WaitText(f.age) : "";
    items.push_back("flow " + std::string(1, f.flavour) + " (" + Decimal(f.lines) + " line(s), " +
                    Decimal(f.pending) + " to send, " + Decimal(f.bytes) + " byte(s), " +
                    Decimal(f.missing) + " missing" + age + ")");
  }
  for (const NetmailSummary& m : node.netmail) {
    const std::string what = "netmail " + std::string(1, m.flavour);
    items.push_back(m.bytes ? what + " (" + Decimal(*m.bytes) + " byte(s))" : what + kUnreadable);
  }
  if (node.request) {
    items.push_back("request (" + Decimal(node.request->lines) + " line(s)" +
                    WaitText(node.request->age) + ")");
  }
  if (node.backup) items.push_back("backup");
  if (node.failedTransfer) items.push_back("failed transfer");
  if (node.busy) items.push_back(FlagItem("busy", *node.busy));
  if (node.call) items.push_back(FlagItem("call", *node.call));
  if (node.hold && !node.hold->until) items.push_back(std::string("hold") + kUnreadable);
  if (node.hold && node.hold->until) {
    items.push_back("hold until " + LocalMinuteText(*node.hold->until) +
                    (node.hold->past ? " (past)" : ""));
  }
  if (node.tries && !node.tries->tries) items.push_back(std::string("tries") + kUnreadable);
  if (node.tries && node.tries->tries) {
    const Tries& t = *node.tries->tries;
    std::string item = "tries (" + Decimal(t.good) + " good, " + Decimal(t.bad) + " bad";
    if (!t.text.empty()) item += ", last: " + Printable(t.text);
    items.push_back(item + ")");
  }
  return items;
}

std::string Bool(bool value) { return value ? "true" : "false"; }

std::string FlagJson(const std::optional<FlagSummary>& flag) {
  if (!flag) return "null";
  if (!flag->holder) {
    return JsonObject({JsonField("file", JsonString(flag->file)), JsonField("age", "null"),
                       JsonField("pid", "null"), JsonField("running", "null")});
  }
  const FlagHolder& h = *flag->holder;
  return JsonObject({JsonField("file", JsonString(flag->file)),
                     JsonField("age", std::to_string(h.age)),
                     JsonField("pid", h.pid ? std::to_string(*h.pid) : "null"),
                     JsonField("running", Bool(h.state == platform::ProcessState::kRunning))});
}

std::string FlowJson(const NodeSummary& node) {
  std::vector<std::string> flow;
  for (const FlowSummary& f : node.flow) {
    flow.push_back(JsonObject(
        {JsonField("flavour", JsonString(std::string(1, f.flavour))),
         JsonField("file", JsonString(f.file)), JsonField("lines", Decimal(f.lines)),
         JsonField("pending", Decimal(f.pending)), JsonField("bytes", Decimal(f.bytes)),
         JsonField("missing", Decimal(f.missing)), JsonField("age", std::to_string(f.age))}));
  }
  return JsonArray(flow);
}

std::string NetmailJson(const NodeSummary& node) {
  std::vector<std::string> netmail;
  for (const NetmailSummary& m : node.netmail) {
    netmail.push_back(JsonObject({JsonField("flavour", JsonString(std::string(1, m.flavour))),
                                  JsonField("file", JsonString(m.file)),
                                  JsonField("bytes", m.bytes ? Decimal(*m.bytes) : "null")}));
  }
  return JsonArray(netmail);
}

std::string RequestJson(const NodeSummary& node) {
  if (!node.request) return "null";
  return JsonObject({JsonField("file", JsonString(node.request->file)),
                     JsonField("lines", Decimal(node.request->lines)),
                     JsonField("age", std::to_string(node.request->age))});
}

std::string HoldJson(const NodeSummary& node) {
  if (!node.hold) return "null";
  const std::optional<int64_t>& until = node.hold->until;
  if (!until) return JsonObject({JsonField("until", "null"), JsonField("past", "null")});
  return JsonObject(
      {JsonField("until", std::to_string(*until)), JsonField("past", Bool(node.hold->past))});
}

std::string TriesJson(const NodeSummary& node) {
  if (!node.tries) return "null";
  if (!node.tries->tries) {
    return JsonObject(
        {JsonField("good", "null"), JsonField("bad", "null"), JsonField("text", "null")});
  }
  const Tries& t = *node.tries->tries;
  return JsonObject({JsonField("good", Decimal(t.good)), JsonField("bad", Decimal(t.bad)),
                     JsonField("text", JsonString(t.text))});
}

// The filter for CollectNodeFiles that takes each kind of file, where UNLOCK passes one for flags
// alone.
bool Everything(NodeFileKind) { return true; }

uint64_t UnreadableCount(const NodeSummary& node) {
  uint64_t n = 0;
  for (const FlowSummary& f : node.flow) n += f.unreadableFiles.size();
  return n;
}

// What UNLOCK would remove; a flag that can't be read is no one's to judge.
void AddStale(const char* word, const std::optional<FlagSummary>& flag,
              std::vector<std::string>& warnings) {
  if (!flag || !flag->holder) return;
  const std::string reason = StaleReason(*flag->holder);
  if (!reason.empty()) warnings.push_back("stale " + std::string(word) + " flag (" + reason + ")");
}

// Why the mailer will not send what waits, or not yet.
std::vector<std::string> Warnings(const NodeSummary& node) {
  std::vector<std::string> warnings;
  if ((node.request || !node.netmail.empty()) && node.flow.empty()) {
    warnings.push_back("no flow file: the mailer will not call");
  }
  if (const uint64_t n = UnreadableCount(node)) {
    warnings.push_back(Decimal(n) + " file(s) the mailer cannot read");
  }
  AddStale("busy", node.busy, warnings);
  AddStale("call", node.call, warnings);
  if (node.hold && node.hold->until && !node.hold->past) warnings.push_back("on hold");
  return warnings;
}

std::string Strings(const std::vector<std::string>& texts) {
  std::vector<std::string> values;
  values.reserve(texts.size());
  for (const std::string& text : texts) values.push_back(JsonString(text));
  return JsonArray(values);
}

std::string NamesJson(const NodeSummary& node, std::vector<std::string> FlowSummary::*names) {
  std::vector<std::string> all;
  for (const FlowSummary& f : node.flow)
    all.insert(all.end(), (f.*names).begin(), (f.*names).end());
  return Strings(all);
}

// The oldest flow file that still has a line to send.
std::string PendingAgeJson(const NodeSummary& node) {
  std::optional<int64_t> oldest;
  for (const FlowSummary& f : node.flow) {
    if (f.pending && (!oldest || f.age > *oldest)) oldest = f.age;
  }
  return oldest ? std::to_string(*oldest) : "null";
}

struct Totals {
  uint64_t nodes = 0;
  uint64_t pending = 0;
  uint64_t bytes = 0;
  uint64_t warnings = 0;
};

void Count(const NodeSummary& node, size_t warnings, Totals& totals) {
  ++totals.nodes;
  for (const FlowSummary& f : node.flow) {
    totals.pending += f.pending;
    totals.bytes += f.bytes;
  }
  totals.warnings += warnings;
}

std::string TotalsLine(const Totals& t) {
  return "Totals: " + Decimal(t.nodes) + " node(s), " + Decimal(t.pending) + " file(s) to send, " +
         Decimal(t.bytes) + " byte(s), " + Decimal(t.warnings) + " warning(s).";
}

}  // namespace

// A node without items would give just the address and ": "; ListNodes skips such nodes before it
// calls this.
std::string ListLine(const NodeSummary& node) {
  std::string line = node.addressText + ": ";
  const std::vector<std::string> items = Items(node);
  for (size_t i = 0; i < items.size(); ++i) line += (i ? ", " : "") + items[i];
  return line;
}

std::string ListJson(const NodeSummary& node) {
  return JsonObject({JsonField("address", JsonString(node.addressText)),
                     JsonField("flow", FlowJson(node)), JsonField("netmail", NetmailJson(node)),
                     JsonField("request", RequestJson(node)),
                     JsonField("backup", Bool(node.backup)),
                     JsonField("failed_transfer", Bool(node.failedTransfer)),
                     JsonField("busy", FlagJson(node.busy)), JsonField("call", FlagJson(node.call)),
                     JsonField("hold", HoldJson(node)), JsonField("tries", TriesJson(node)),
                     JsonField("pending_age", PendingAgeJson(node)),
                     JsonField("missing_files", NamesJson(node, &FlowSummary::missingFiles)),
                     JsonField("unreadable_files", NamesJson(node, &FlowSummary::unreadableFiles)),
                     JsonField("warnings", Strings(Warnings(node)))});
}

RunOutcome ListNodes(Run& run) {
  const bool json = run.state.listForm == ListForm::Json;
  // binkd runs as the outbound's owner, as the package sets it up.
  const std::optional<platform::DirOwnerId> mailer = platform::OwnerOfDir(run.settings.outboundDir);
  Totals totals;
  for (const NodeFiles& node : CollectNodeFiles(run, run.state.scope, Everything)) {
    const NodeSummary summary = SummariseNode(run, node, mailer);
    // Every file of it went away since the search.
    if (Items(summary).empty()) continue;
    const std::vector<std::string> warnings = Warnings(summary);
    PrintChecked(run, json ? ListJson(summary) : ListLine(summary));
    if (!json) {
      for (const std::string& warning : warnings) PrintChecked(run, "  warning: " + warning);
    }
    Count(summary, warnings.size(), totals);
  }
  // JSON Lines stay one node per line: a script that reads each line as a node
  // would take a totals object for one. Every figure of the totals is in the nodes.
  if (!json) {
    PrintChecked(run, "");
    PrintChecked(run, Decimal(totals.nodes) + " node(s) listed.");
    PrintChecked(run, TotalsLine(totals));
  }
  return {ExitCode::Success, ""};
}

}  // namespace vask
