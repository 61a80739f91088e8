// What waits in the outbound for one node, read from its files without changing them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outbound/binkd_records.h"
#include "outbound/flag_holder.h"
#include "outbound/node_files.h"
#include "platform/file_look.h"
#include "run/run.h"

namespace vask {

struct FlowSummary {
  char flavour = 0;
  std::string file;
  uint64_t lines = 0;                        // lines that name a file
  uint64_t pending = 0;                      // of them, those not marked sent ("~")
  uint64_t bytes = 0;                        // of the pending files that exist
  uint64_t missing = 0;                      // pending files that do not exist
  int64_t age = 0;                           // seconds since the flow file's last change
  std::vector<std::string> missingFiles;     // as the lines name them, without their mark
  std::vector<std::string> unreadableFiles;  // pending files the mailer may not read
};

// Each `std::nullopt` below marks a file that is there but can't be read or
// holds nothing that can be shown: the node is listed all the same.

struct NetmailSummary {
  char flavour;
  std::string file;
  std::optional<uint64_t> bytes;
};

struct RequestSummary {
  std::string file;
  uint64_t lines = 0;
  int64_t age = 0;  // seconds since its last change
};

struct FlagSummary {
  std::string file;
  std::optional<FlagHolder> holder;
};

struct HoldSummary {
  std::optional<int64_t> until;  // none: no time, garbage, or past 9999-12-31
  bool past = false;
};

struct TriesSummary {
  std::optional<Tries> tries;  // none: cut before its counts
};

struct NodeSummary {
  std::string addressText;
  std::vector<FlowSummary> flow;
  std::vector<NetmailSummary> netmail;
  std::optional<RequestSummary> request;
  bool backup = false;
  bool failedTransfer = false;
  std::optional<FlagSummary> busy;
  std::optional<FlagSummary> call;
  std::optional<HoldSummary> hold;
  std::optional<TriesSummary> tries;
};

// A file that vanished since the search is left out; one that can't be read
// ends the run ("Can't open file ", "Can't read from file ").
// `mailer`: whom the attached files must be readable by, when known.
NodeSummary SummariseNode(Run& run, const NodeFiles& node,
                          const std::optional<platform::DirOwnerId>& mailer);

}  // namespace vask
