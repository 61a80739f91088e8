// The commands: each one's word, the shape of its arguments and its action, in one table.
#include "commands/command_table.h"

#include <array>

#include "address/node_base.h"
#include "commands/addr.h"
#include "commands/config_report.h"
#include "commands/hold.h"
#include "commands/list.h"
#include "commands/unhold.h"
#include "commands/unlock.h"
#include "outbound/busy_flag.h"
#include "outbound/freq.h"
#include "outbound/kill.h"
#include "outbound/poll.h"
#include "outbound/send.h"
#include "recovery/fresh_backup.h"
#include "recovery/walk.h"

namespace vask {

namespace {

// The outbound of the target node changes under its busy flag, or not at all.
RunOutcome OnTargetNode(Run& run, void (*action)(Run&)) {
  // Must come before the action: HoldNode and UnholdNode, for example, build their file name from
  // run.nodeBase. It may create a zone or point directory even when the node then turns out to be
  // busy.
  BuildNodeBase(run);
  const bool guarded = run.settings.useBusy;
  // A busy node ends the command as Refused before the action has run. Without useBusy the action
  // runs unguarded.
  if (guarded && TakeBusyFlag(run) == BusyFlag::NodeBusy) return {ExitCode::Refused, ""};
  action(run);
  // Reached only when the action returns; one that ends the run through EndRun does not come back
  // here.
  if (guarded) ReleaseBusyFlag(run);
  return {ExitCode::Success, ""};
}

RunOutcome Recovery(Run& run, WalkKind kind) {
  if (!run.settings.recover) return {ExitCode::Refused, "Recover is disabled in config"};
  WalkOutbound(run, kind);
  return {ExitCode::Success, "Done."};
}

constexpr std::array<CommandRow, 12> kCommands{{
    {"FREQ", ArgumentShape::RequestsAndTarget, OptionSet::Transfer,
     [](Run& run) {
       return OnTargetNode(run, [](Run& node) { RequestFiles(node, BackupStartFor(node)); });
     }},
    {"POLL", ArgumentShape::Target, OptionSet::Transfer,
     [](Run& run) { return OnTargetNode(run, CreatePoll); }},
    {"SEND", ArgumentShape::FilesAndTarget, OptionSet::Transfer,
     [](Run& run) { return OnTargetNode(run, SendFiles); }},
    {"KILL", ArgumentShape::Target, OptionSet::Transfer,
     [](Run& run) { return OnTargetNode(run, KillFiles); }},
    {"REST", ArgumentShape::Nothing, OptionSet::None,
     [](Run& run) { return Recovery(run, WalkKind::Rest); }},
    {"BACK", ArgumentShape::Nothing, OptionSet::None,
     [](Run& run) { return Recovery(run, WalkKind::Back); }},
    {"ADDR", ArgumentShape::Names, OptionSet::Transfer,
     [](Run& run) {
       LookupAddresses(run);
       return RunOutcome{ExitCode::Success, ""};
     }},
    {"LIST", ArgumentShape::OptionalTarget, OptionSet::ListForm, ListNodes},
    {"CONFIG", ArgumentShape::OptionsOnly, OptionSet::ListForm, ShowConfig},
    {"HOLD", ArgumentShape::HoursAndTarget, OptionSet::BusyOnly,
     [](Run& run) { return OnTargetNode(run, HoldNode); }},
    {"UNHOLD", ArgumentShape::Target, OptionSet::BusyOnly,
     [](Run& run) { return OnTargetNode(run, UnholdNode); }},
    {"UNLOCK", ArgumentShape::OptionalTarget, OptionSet::None, UnlockNodes},
}};

}  // namespace

// Compares exactly, so "list" finds nothing while "LIST" does. The pointer leads into the static
// table and stays valid for the whole run.
const CommandRow* FindCommand(std::string_view word) {
  for (const CommandRow& row : kCommands) {
    if (row.word == word) return &row;
  }
  return nullptr;
}

}  // namespace vask
