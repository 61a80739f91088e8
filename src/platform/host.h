// The host file system seen as an OS/2-style one: drives, DOS paths, attributes, searches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/attributes.h"
#include "platform/dos/drive_map.h"
#include "platform/io_error.h"
#include "platform/search_detail.h"
#include "platform/stdout_charset.h"
#include "platform/watch_scope.h"

namespace vask::platform {

// Texts hold at most 255 characters: a message, an address, a name.
inline constexpr size_t kMaxText = 255;

// Longest name or pattern, directory parts included, that opening, creating,
// deleting, renaming, making a directory or a search accepts (the text limit).
// A longer one is refused, never cut, so no other file is touched.
inline constexpr size_t kMaxFsName = kMaxText;

// What the layer starts from. Tests build one for a sandbox.
struct Environment {
  std::optional<std::string> drives;  // VASK_DRIVES; nullopt when unset
  std::string hostCwd;                // the host's working directory
  std::string exePath;                // host path of the running program
  // VASK_CONFIG made absolute; nullopt when unset or empty.
  std::optional<std::string> namedConfig = std::nullopt;
  std::string systemConfig = {};  // host path of the system's vask.cfg; empty for none
  StdoutCharset stdoutCharset = StdoutCharset::kCp866;
};

// Reads VASK_DRIVES, VASK_CONFIG, the working directory and /proc/self/exe;
// the system's vask.cfg is the one the build names; standard output's
// character set from whether it is a terminal and the locale's.
Environment EnvironmentOfProcess();

// (Re)starts the layer: drive map, current directories, caches, searches and
// the pending I/O error. Called once per run, and by tests between cases.
void Start(const Environment& env);

// Gives back the descriptors the layer keeps of directories it walked to and
// watches; a later call opens them afresh. The end of a run calls it.
void ReleaseDirHandles();

// The calls that follow work through many entries of a few directories, as a
// walk does: their indexes follow the changes the kernel reports from the
// start, which saves calls per entry but costs milliseconds at the end of the
// process, the more the more directories were watched. A walk's small
// directories (a point's few files) are cheaper with stamps: kBigDirectories
// leaves out those whose size tells of a few dozen entries at most, which
// ext4, telling whole blocks, never does. Start ends it.
void WatchDirectories(WatchScope scope);

// While one lives, the layer's calls count as one moment of the outbound,
// as a node's visit under its busy flag is: news of other processes' changes
// is taken once, by the first call that needs it, so a change made during the
// moment shows from the next moment on. What the layer saw or made of an entry
// by its exact name stays its description for the moment (kind, mode, and the
// size until the layer writes it); whether the entry is still there is always
// left to the host call that uses it. One at a time.
class OneMoment {
 public:
  OneMoment();
  ~OneMoment();
  OneMoment(const OneMoment&) = delete;
  OneMoment& operator=(const OneMoment&) = delete;
};

// Ends every search still open, as the end of a process would: a run that
// failed in the middle of one must not leave it behind in-process.
void CloseAllSearches();

// The drive map of this run, as VASK_DRIVES and the defaults give it.
const DriveMap& DrivesInUse();

// Argument 0: the running program as a DOS path, or its bare name when no
// drive holds it.
std::string ProgramPath();

// The file VASK_CONFIG names, as a DOS path: nullopt when the variable is
// unset; empty when no drive holds it (the run then ends before a log is open).
std::optional<std::string> NamedConfigFile();
// The system's vask.cfg as a DOS path; empty when no drive holds it.
std::string SystemConfigFile();
// The system's vask.cfg as the host names it; empty for none.
const std::string& SystemConfigHostPath();

// ---- directory search -------------------------------------------------------

struct FoundEntry {
  uint8_t attribute = 0;
  uint32_t time = 0;  // MS-DOS packed: date high 16 bits, time low 16 bits
  uint32_t size = 0;
  std::string name;   // as the host stores it
  bool link = false;  // a symbolic link to what the other fields describe
};

// Starts a search; kNone when `entry` holds the first match. A search that finds
// nothing holds nothing. A pattern over kMaxFsName characters finds nothing.
IoError FindFirst(std::string_view pattern, uint16_t mask, SearchHandle& handle, FoundEntry& entry,
                  SearchDetail detail = SearchDetail::kWhole);
// FindFirst for its first match alone: no search stays open, so none needs closing.
IoError FindOnce(std::string_view pattern, uint16_t mask, FoundEntry& entry);
// kNone when the directory that holds the last component of `dosPath` can be
// listed, so a search that found nothing there tells that nothing is there
// in any letter case; otherwise why it can't (kFileNotFound, kPathNotFound
// or kInvalidDrive when the directory is missing).
IoError HolderListable(std::string_view dosPath);
// kNone when `entry` holds the next match; otherwise the search is closed.
IoError FindNext(SearchHandle handle, FoundEntry& entry);
// Ends a search that its caller leaves early.
void FindClose(SearchHandle handle);
// Number of searches open now (for tests of resource use).
size_t OpenSearchCount();

// ---- directories and names ----------------------------------------------------
// Each leaves its failure pending (see IoResult) and carries out regardless of
// an error already pending.

// The outbound's own directories: every directory below `outboundDir`, and the
// zone directories beside it (its name up to a dot, a dot, anything) with every
// directory below them, are opened from their parent's descriptor and never
// through a link: a link in their place is no directory. The outbound itself
// may be a link. Start forgets it.
void GuardNodeTree(std::string_view outboundDir);

// Creates one directory level; the parent must exist.
void MakeDir(std::string_view path);
// Renames a file; never replaces an entry of the new name in any letter case.
void Rename(std::string_view from, std::string_view to);

// ---- busy flags -----------------------------------------------------------

enum class FlagMade {
  kMade,         // the empty file is there, made now, by this process
  kNameTaken,    // an entry of the name, in any letter case, was there or came first
  kNoTemporary,  // no file can be made in the directory; the failure is pending
};
// Makes the empty file `flag` unless an entry of its name exists in any letter
// case: it appears once, whole, and never replaces one. The file is made
// unnamed and then linked to the name; where the file system can't, under a
// temporary name of this process's own, renamed. No temporary stays behind
// but for a failing host, and none is shared with another process.
FlagMade MakeFlag(std::string_view flag);

// ---- current drive and directories ----------------------------------------

char CurrentDrive();                 // upper case
std::string CurrentDir(char drive);  // "C:\work", "D:\"; drive upper case
void SetCurrentDrive(char drive);    // fails (pending) for an unmapped drive
// Makes the drive named in `path` current (if it names one) and the path its
// current directory. Fails (pending) when the directory does not exist.
void SetCurrentDir(std::string_view path);

// ---- standard output ------------------------------------------------------

// Writes at once, each byte as its character on a UTF-8 terminal. A closed pipe
// or a full disk does not end the run; the first such failure is kept.
void WriteStdout(std::string_view bytes);
// The first write of standard output since Start that lost bytes; none while all arrived.
const std::optional<FailureNote>& StdoutFailure();
// Standard error, for what the operator must see beside the message; a failed
// write is passed over.
void WriteStderr(std::string_view bytes);
// Tests: collect standard output in `sink` instead, as bytes; nullptr restores it.
void CaptureStdout(std::string* sink);
// A reader that went away must not end the run: main calls this first.
void IgnoreBrokenPipe();

// ---- signals that end the process ---------------------------------------------

// SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the guarded file, then end the
// process by the same signal; SIGXFSZ is ignored, so an oversized write fails.
// main calls this first.
void InstallSignalGuard();
// The existing file `path` is removed should an end signal come; one at a time.
void GuardFile(std::string_view path);
// The guarded file is left alone from now on.
void UnguardFile();
// While one lives, the end signals wait: a file and its guard change together.
class EndSignalsDeferred {
 public:
  EndSignalsDeferred();
  ~EndSignalsDeferred();
  EndSignalsDeferred(const EndSignalsDeferred&) = delete;
  EndSignalsDeferred& operator=(const EndSignalsDeferred&) = delete;
};

}  // namespace vask::platform
