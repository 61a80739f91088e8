// The records of one run: every step of it reads and writes these, and nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "run/config_lookup.h"
#include "run/fido_address.h"
#include "run/settings.h"
#include "support/line_set.h"
#include "support/run_log.h"

namespace vask {

// LIST and UNLOCK: the whole outbound, or the target node alone.
enum class Scope { EveryNode, TargetNode };
enum class ListForm { Text, Json };

struct RunState {
  // Argument positions and counts: a shell passes far more than 32767 arguments.
  int32_t argIndex = 1;
  int32_t fileCount = 0;
  bool flavourGiven = false;
  bool killNetmail = false;
  bool killRequest = false;
  bool busyHeld = false;
  std::string busyName;
  Scope scope = Scope::EveryNode;
  ListForm listForm = ListForm::Text;
  int holdHours = 0;  // HOLD: 1 to 87600
};

// The names of a node's files that a walk builds for every node, each in room
// of its own that the next node uses again.
struct NodeFileNames {
  std::string request;
  std::string backup;
  std::string failedTransfer;
  std::string flow;
  std::string flag;
};

struct Run {
  explicit Run(std::vector<std::string> arguments) : args(std::move(arguments)) {}

  // args[0] is the program's own file; 1..N are the arguments.
  std::vector<std::string> args;
  Settings settings;
  ConfigLookup configLookup;
  RunState state;
  FidoAddress currentAddress = kBuiltInOwnAddress;
  std::string addressText;
  std::string nodeBase;
  NodeFileNames names;
  platform::TextFile workFile;
  platform::TextFile backupFile;
  // The merge's own two handles. They live as long as the run, so a walk's
  // merges use their names' and buffers' room again.
  platform::TextFile mergeSource;
  platform::TextFile mergeTarget;
  LineSet mergeLines;     // the target's lines, folded
  std::string mergeKept;  // a small target's bytes, as read
  RunLog log;

  int ArgCount() const { return static_cast<int>(args.size()) - 1; }
};

}  // namespace vask
