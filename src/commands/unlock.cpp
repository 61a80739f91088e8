// UNLOCK: stale busy and call flags removed, those of a live holder kept.
#include "commands/unlock.h"

#include "outbound/node_files.h"
#include "platform/file_facts.h"
#include "platform/file_look.h"
#include "platform/host.h"
#include "support/console.h"

namespace vask {

namespace {

enum class Verdict { Removed, Kept, Gone };

bool IsFlag(NodeFileKind kind) { return kind == NodeFileKind::Busy || kind == NodeFileKind::Call; }

std::string ProcessText(long pid) { return "process " + std::to_string(pid); }

bool HolderGone(const FlagHolder& holder) {
  return holder.pid && holder.state == platform::ProcessState::kGone;
}

Verdict Kept(const std::string& what, const std::string& address, const std::string& reason) {
  PrintLine(what + " flag for node " + address + " kept (" + reason + ")");
  return Verdict::Kept;
}

// Judges the flag, then deletes it only if it is still the file judged.
Verdict Unlock(Run& run, const NodeFiles& node, const NodeFile& flag) {
  const bool busy = flag.kind == NodeFileKind::Busy;
  const std::string what = busy ? "Busy" : "Call";
  const std::optional<FlagHolder> holder = LookAtFlag(flag.path);
  if (!holder) return Verdict::Gone;
  const std::string stale = StaleReason(*holder);
  if (stale.empty()) return Kept(what, node.addressText, KeptReason(*holder));
  switch (platform::EraseIfUnchanged(flag.path, holder->stamp)) {
    case platform::JudgedErase::Erased:
      PrintLine("Stale " + std::string(busy ? "busy" : "call") + " flag for node " +
                node.addressText + " removed (" + stale + ")");
      return Verdict::Removed;
    case platform::JudgedErase::Changed:
      return Kept(what, node.addressText, "changed meanwhile");
    case platform::JudgedErase::Gone:
      return Verdict::Gone;
    case platform::JudgedErase::Failed:
      break;
  }
  EndRunNaming(run, ExitCode::FileFailure, "Can't delete file " + flag.path);
}

}  // namespace

std::string StaleReason(const FlagHolder& holder) {
  if (HolderGone(holder) && holder.age > kDeadHolderAge) {
    return ProcessText(*holder.pid) + " not running";
  }
  if (holder.age > kStaleAge) return AgeText(holder.age) + " old";
  return "";
}

std::string KeptReason(const FlagHolder& holder) {
  if (holder.pid && holder.state == platform::ProcessState::kRunning) {
    return ProcessText(*holder.pid) + " running";
  }
  const std::string age = AgeText(holder.age) + " old";
  return HolderGone(holder) ? ProcessText(*holder.pid) + " not running, " + age : age;
}

RunOutcome UnlockNodes(Run& run) {
  const bool one = run.state.scope == Scope::TargetNode;
  bool kept = false;
  bool reported = false;
  for (const NodeFiles& node : CollectNodeFiles(run, run.state.scope, IsFlag)) {
    for (const NodeFile& flag : node.files) {
      const Verdict verdict = Unlock(run, node, flag);
      kept = kept || verdict == Verdict::Kept;
      reported = reported || verdict != Verdict::Gone;
    }
  }
  if (one) {
    if (!reported) PrintLine("No busy or call flag for node " + run.addressText);
    return {kept ? ExitCode::Refused : ExitCode::Success, ""};
  }
  if (reported) PrintLine("");
  return {ExitCode::Success, "Done."};
}

}  // namespace vask
