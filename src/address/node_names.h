// Every name the outbound gives a node's files and directories. One table, so that the commands,
// the walk, LIST and the check of BACKEXT= cannot come to disagree about what a name is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vask {

enum class NodeFileKind { Flow, Netmail, Request, Backup, FailedTransfer, Busy, Call, Hold, Tries };

// Extensions as Vask writes them; the outbound's own are matched in either case.
inline constexpr char kRequestExt[] = ".req";
inline constexpr char kFailedTransferExt[] = ".z";
inline constexpr char kBusyExt[] = ".bsy";
inline constexpr char kCallExt[] = ".csy";
inline constexpr char kHoldExt[] = ".hld";
inline constexpr char kTriesExt[] = ".try";
// The normal flavour's netmail; the other flavours put their letter before "ut".
inline constexpr char kNormalNetmailExt[] = ".out";
// The busy flag's temporary of older runs, left behind by a killed one: never a backup's name.
inline constexpr char kTemporaryFlagExt[] = ".$$$";
// A mail packet: no node file, but a backup of that name would be sent as mail.
inline constexpr char kPacketExt[] = ".pkt";
// A point directory is the boss node's base name with this extension.
inline constexpr char kPointDirExt[] = ".pnt";

struct NodeExtension {
  std::string_view ext;  // with its dot
  NodeFileKind kind;
  char flavour;  // flow and netmail: c, d, f, h or i (".out" is f); otherwise 0
};

// A node's own files. The backup is not here: its extension is configured.
inline constexpr NodeExtension kNodeExtensions[] = {
    {kRequestExt, NodeFileKind::Request, 0}, {kFailedTransferExt, NodeFileKind::FailedTransfer, 0},
    {kBusyExt, NodeFileKind::Busy, 0},       {kCallExt, NodeFileKind::Call, 0},
    {kHoldExt, NodeFileKind::Hold, 0},       {kTriesExt, NodeFileKind::Tries, 0},
    {".clo", NodeFileKind::Flow, 'c'},       {".dlo", NodeFileKind::Flow, 'd'},
    {".flo", NodeFileKind::Flow, 'f'},       {".hlo", NodeFileKind::Flow, 'h'},
    {".ilo", NodeFileKind::Flow, 'i'},       {".cut", NodeFileKind::Netmail, 'c'},
    {".dut", NodeFileKind::Netmail, 'd'},    {kNormalNetmailExt, NodeFileKind::Netmail, 'f'},
    {".hut", NodeFileKind::Netmail, 'h'},    {".iut", NodeFileKind::Netmail, 'i'},
};

// The flavour's flow and netmail extensions; its letter is kept in the case it was given.
std::string FlowExt(std::string_view flavour);
std::string NetmailExt(std::string_view flavour);

// The node's file that `name` is: eight hex digits, a dot and an extension of the table or
// `backupExt`, case ignored. nullopt for every other name.
std::optional<NodeExtension> NodeFileOfName(std::string_view name, std::string_view backupExt);

// An extension, with its dot, that the mailer or Vask gives a meaning of its own, case ignored:
// a backup of that name would be sent, taken for a flag or a point directory, or written twice.
bool IsOutboundExtension(std::string_view ext);

// Every node's file of extension `ext` in a directory, for a search: "\????????" and `ext`.
std::string EveryNodeNamed(std::string_view ext);

// A foreign zone's directory is the outbound's name with this extension: the zone in three hex
// digits.
std::string ZoneDirExt(int16_t zone);

}  // namespace vask
