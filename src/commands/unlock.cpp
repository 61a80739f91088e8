// UNLOCK: stale busy and call flags removed, those of a live holder kept.
#include "commands/unlock.h"

#include "outbound/node_files.h"
#include "platform/file_facts.h"
#include "platform/file_look.h"
#include "platform/host.h"
#include "platform/io_error.h"
#include "platform/log_file.h"
#include "platform/text_file.h"
#include "support/console.h"
#include "support/time_text.h"

namespace vask {

namespace {

// Judges the busy and call flags of one node or of all and deletes the stale ones. Unlock looks at
// a flag once, lets StaleReason decide from the process state and the age, and erases the file
// only against the stamp from that look. A flag that vanishes on the way counts as Gone and is not
// reported. For a single target a kept flag makes the run end as Refused; over all nodes it does
// not change the exit code.
enum class Verdict { Removed, Kept, Gone };

bool IsFlag(NodeFileKind kind) { return kind == NodeFileKind::Busy || kind == NodeFileKind::Call; }

std::string ProcessText(long pid) { return "process " + std::to_string(pid); }

// Needs a process number as well as kGone; a flag without one can become stale by age alone.
bool HolderGone(const FlagHolder& holder) {
  return holder.pid && holder.state == platform::ProcessState::kGone;
}

Verdict Kept(const std::string& what, const std::string& address, const std::string& reason) {
  PrintLine(what + " flag for node " + address + " kept (" + reason + ")");
  return Verdict::Kept;
}

// A name of this process's own beside the flag, which neither binkd nor a walk takes for a node
// file: a flag moved there is out of everyone's way while it is judged.
std::string AsideName(const std::string& flag) {
  const size_t start = flag.find_last_of("\\:") + 1;
  const size_t dot = flag.find('.', start);
  return flag.substr(0, dot) + "." + std::to_string(platform::ProcessId()) + "-old";
}

// The flag moved aside goes back under its name. When another flag took the
// name meanwhile, that one flags the node now, and the moved one goes: a name
// of this run's own must not outlive it.
void MoveBack(Run& run, const std::string& aside, const std::string& flag) {
  platform::Rename(aside, flag);
  if (platform::IoResult() == platform::IoError::kNone) return;
  platform::TextFile moved;
  moved.Assign(aside);
  moved.Erase();
  if (platform::IoResult() != platform::IoError::kNone) {
    EndRunNaming(run, ExitCode::FileFailure, "Can't delete file " + aside);
  }
}

// Judges the flag, moves it aside, and deletes it there only if it is still
// the file judged: a flag that took the name meanwhile is never touched.
Verdict Unlock(Run& run, const NodeFiles& node, const NodeFile& flag) {
  const bool busy = flag.kind == NodeFileKind::Busy;
  const std::string what = busy ? "Busy" : "Call";
  const std::optional<FlagHolder> holder = LookAtFlag(flag.path);
  if (!holder) return Verdict::Gone;
  const std::string stale = StaleReason(*holder);
  if (stale.empty()) return Kept(what, node.addressText, KeptReason(*holder));
  const std::string aside = AsideName(flag.path);
  // The end signals wait: a flag moved aside must not stay there.
  const platform::EndSignalsDeferred deferred;
  platform::Rename(flag.path, aside);
  switch (platform::IoResult()) {
    case platform::IoError::kNone:
      break;
    case platform::IoError::kFileNotFound:
      return Verdict::Gone;
    default:
      EndRunNaming(run, ExitCode::FileFailure, "Can't delete file " + flag.path);
  }
  switch (platform::EraseIfUnchanged(aside, holder->stamp)) {
    case platform::JudgedErase::Erased:
      PrintLine("Stale " + std::string(busy ? "busy" : "call") + " flag for node " +
                node.addressText + " removed (" + stale + ")");
      return Verdict::Removed;
    case platform::JudgedErase::Changed:
      MoveBack(run, aside, flag.path);
      return Kept(what, node.addressText, "changed meanwhile");
    case platform::JudgedErase::Gone:
      return Verdict::Gone;
    case platform::JudgedErase::Failed:
      break;
  }
  // The failure is the one told, after the flag went back.
  const platform::FailureNote failure = platform::LastFailure();
  platform::IoResult();
  MoveBack(run, aside, flag.path);
  platform::RestoreFailure(failure);
  EndRunNaming(run, ExitCode::FileFailure, "Can't delete file " + flag.path);
}

}  // namespace

// Ages are in seconds and the limits themselves are not stale: with its process gone a flag stays
// at 300 and goes at 301. Past 43200 it goes even if the process runs.
std::string StaleReason(const FlagHolder& holder) {
  if (HolderGone(holder) && holder.age > kDeadHolderAge) {
    return ProcessText(*holder.pid) + " not running";
  }
  if (holder.age > kStaleAge) return AgeText(holder.age) + " old";
  return "";
}

int64_t DeadHolderRemovableAt(const FlagHolder& holder) {
  // Stale once its age passes the limit; "after 14:38" must hold from 14:38:00 on.
  const int64_t stale = holder.stamp.mtimeSec + kDeadHolderAge + 1;
  const int64_t intoMinute = (stale % 60 + 60) % 60;
  return intoMinute == 0 ? stale : stale + 60 - intoMinute;
}

std::string KeptReason(const FlagHolder& holder) {
  if (holder.pid && holder.state == platform::ProcessState::kRunning) {
    return ProcessText(*holder.pid) + " running";
  }
  const std::string age = AgeText(holder.age) + " old";
  if (!HolderGone(holder)) return age;
  return ProcessText(*holder.pid) + " not running, " + age + ", removable after " +
         LocalClockText(DeadHolderRemovableAt(holder));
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
    // One kept flag is enough for Refused, even if the other was removed.
    return {kept ? ExitCode::Refused : ExitCode::Success, ""};
  }
  if (reported) PrintLine("");
  return {ExitCode::Success, "Done."};
}

}  // namespace vask
