// Reads that the host fails in the middle of a file, and a file that shrinks while it is looked at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host_calls.h"
#include "platform/host.h"
#include "platform/io_error_print.h"
#include "platform/text_file.h"
#include "recovery_node.h"
#include "sandbox.h"

namespace vask {
namespace {

using testing::Sandbox;
using testing::host_calls::Armed;
using testing::host_calls::HookScope;
using testing::host_calls::PathOf;

using testing::host_calls::kRecoverConfig;
using testing::host_calls::WriteFailedNode;

// The run ends with `message`, its exit code 10, and the node's flag given back.
void ExpectEndedWith(Sandbox& box, const char* command, const std::string& message) {
  EXPECT_EQ(box.RunVask({command}), 10);
  const std::string& out = box.Output();
  EXPECT_TRUE(out.ends_with(message + "\r\n")) << out;
  EXPECT_FALSE(box.Exists("d/out/01590043.bsy"));
}

// More than the layer reads at once, so the fault comes after lines already read.
std::string ManyLines() {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "file" + std::to_string(1000 + i) + ".zip\r\n";
  return text;
}

// Lines that end exactly where the layer's first read does: the fault comes
// when the end of the file is looked for, not inside a line.
std::string LinesFillingTheFirstRead() {
  std::string text;
  for (int i = 0; i < 256; ++i) text += "file" + std::to_string(100000 + i) + ".zip\r\n";
  return text;  // 256 lines of 16 bytes
}

// Every read of `hostPath` after the first fails with EIO, as on a bad sector;
// `faultAt` is where in the file the first failed read began.
void ReadsFailAfterTheFirst(std::string hostPath, off_t& faultAt) {
  faultAt = -1;
  Armed().read = [hostPath, &faultAt, reads = 0](int fd) mutable {
    if (PathOf(fd) != hostPath) return 0;
    if (++reads == 1) return 0;
    if (faultAt < 0) faultAt = lseek(fd, 0, SEEK_CUR);
    return EIO;
  };
}

TEST(ReadFault, EndsTheRunWithTheFileThatFailed) {
  struct Row {
    const char* name;
    const char* command;
    const char* failing;  // sandbox-relative
    const char* message;  // after the node's report
    bool atALineEnd;      // the fault where a line ends and a read begins
  };
  const Row rows[] = {
      {"rest: the backup", "rest", "d/out/01590043.bac",
       "Can't read from backup file D:\\out\\01590043.bac", false},
      {"rest: the request", "rest", "d/out/01590043.req",
       "Can't read from request file D:\\out\\01590043.req", false},
      {"back: the request", "back", "d/out/01590043.req",
       "Can't read from request file D:\\out\\01590043.req", false},
      {"back: the backup", "back", "d/out/01590043.bac",
       "Can't read from backup file D:\\out\\01590043.bac", false},
      {"rest: the request, at a line end", "rest", "d/out/01590043.req",
       "Can't read from request file D:\\out\\01590043.req", true},
      {"back: the backup, at a line end", "back", "d/out/01590043.bac",
       "Can't read from backup file D:\\out\\01590043.bac", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    Sandbox box;
    WriteFailedNode(box);
    const std::string lines = row.atALineEnd ? LinesFillingTheFirstRead() : ManyLines();
    // Each file of a line-end row holds a line the other lacks: the merge reads past the first
    // read.
    box.WriteFile("d/out/01590043.bac",
                  lines + (row.atALineEnd ? "only-in-the-backup.zip\r\n" : ""));
    box.WriteFile("d/out/01590043.req", lines + "other.zip\r\n");
    off_t faultAt = -1;
    ReadsFailAfterTheFirst(box.Host(row.failing), faultAt);
    ExpectEndedWith(box, row.command, row.message);
    // Where the row puts the fault: where its lines end, or among them.
    const auto linesEnd = static_cast<off_t>(lines.size());
    if (row.atALineEnd) {
      EXPECT_EQ(faultAt, linesEnd);
    } else {
      EXPECT_GT(faultAt, 0);
      EXPECT_LT(faultAt, linesEnd);
    }
  }
}

// The target's last line cut by the fault, where the part read is the
// source's last line: the part is no line of the target, and the run ends
// with the target's read, not with a failure told later.
TEST(ReadFault, ATargetLineCutByTheFaultHoldsNoSourceLine) {
  const struct {
    const char* name;
    const char* command;
    const char* target;  // sandbox-relative
    const char* source;
    const char* message;
  } rows[] = {
      {"rest: the request", "rest", "d/out/01590043.req", "d/out/01590043.bac",
       "Can't read from request file D:\\out\\01590043.req"},
      {"back: the backup", "back", "d/out/01590043.bac", "d/out/01590043.req",
       "Can't read from backup file D:\\out\\01590043.bac"},
  };
  constexpr size_t kFirstRead = 4096;  // as LinesFillingTheFirstRead
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    Sandbox box;
    WriteFailedNode(box);
    // Lines up to where the first read ends within "other.zip".
    const size_t cutAt = kFirstRead - std::string_view("other").size();
    std::string lines;
    for (int i = 0; cutAt - lines.size() > 32; ++i)
      lines += "file" + std::to_string(1000 + i) + ".zip\r\n";
    lines += std::string(cutAt - lines.size() - 2, 'x') + "\r\n";
    ASSERT_EQ(lines.size(), cutAt);
    box.WriteFile(row.target, lines + "other.zip\r\n");
    box.WriteFile(row.source, lines + "other\r\n");
    off_t faultAt = -1;
    ReadsFailAfterTheFirst(box.Host(row.target), faultAt);
    ExpectEndedWith(box, row.command, row.message);
    EXPECT_EQ(faultAt, static_cast<off_t>(kFirstRead));
  }
}

// LIST only reads, yet a file it can't read to its end is no summary: a read
// that fails where the lines of the first one end, as the end of the file is
// looked for, ends the run like one within a line.
TEST(ReadFault, ListEndsAtAFileWhoseEndCannotBeRead) {
  const struct {
    const char* name;
    const char* failing;  // sandbox-relative
  } rows[] = {
      {"a request", "d/out/01590043.req"},
      {"a flow file", "d/out/01590043.flo"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    Sandbox box;
    box.WriteFile("c/work/vask.cfg", kRecoverConfig);
    box.WriteFile(row.failing, LinesFillingTheFirstRead());
    off_t faultAt = -1;
    ReadsFailAfterTheFirst(box.Host(row.failing), faultAt);
    EXPECT_EQ(box.RunVask({"list"}), 10) << box.Output();
    EXPECT_NE(box.Output().find("Can't read from file "), std::string::npos) << box.Output();
    EXPECT_EQ(faultAt, static_cast<off_t>(LinesFillingTheFirstRead().size()));
  }
}

// A configuration whose read fails after the layer's first read, within a
// line: the part of the line read is no setting, so the run ends with the
// disk error, not with what the cut line would mean.
TEST(ReadFault, AConfigurationLineCutByTheFaultIsNoSetting) {
  const struct {
    const char* name;
    std::string_view cut;  // the last line, where the first read ends within it
    size_t read;           // of its bytes
  } rows[] = {
      {"within a keyword", "OUTBOUND=D:\\OUT\r\n", 5},
      {"within an address", "ADDRESS=2:345/1\r\n", 11},
  };
  constexpr size_t kFirstRead = 4096;  // as LinesFillingTheFirstRead
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    Sandbox box;
    box.MakeDir("d/out");
    std::string config = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n";
    // Comment lines up to the cut line, none longer than a setting.
    const size_t cutAt = kFirstRead - row.read;
    while (cutAt - config.size() > 32) config += ";" + std::string(13, '-') + "\r\n";
    config += ";" + std::string(cutAt - config.size() - 3, '-') + "\r\n";
    ASSERT_EQ(config.size(), cutAt);
    config += row.cut;
    box.WriteFile("c/work/vask.cfg", config);
    off_t faultAt = -1;
    ReadsFailAfterTheFirst(box.Host("c/work/vask.cfg"), faultAt);
    EXPECT_EQ(box.RunVask({"poll", "2:345/67"}), 10);
    EXPECT_TRUE(box.Output().ends_with("Oops - disk error while reading config.\r\n"))
        << box.Output();
    EXPECT_EQ(faultAt, static_cast<off_t>(kFirstRead));
    EXPECT_FALSE(box.Exists("d/out/01590043.clo"));
  }
}

// A signal that interrupts the first read of a file: the layer reads again,
// and the file's end is its end however errno was left.
TEST(InterruptedRead, IsMadeAgain) {
  HookScope scope;
  Sandbox box;
  box.WriteFile("d/out/x.txt", "one\r\ntwo\r\n");
  const std::string host = box.Host("d/out/x.txt");
  Armed().read = [host, done = false](int fd) mutable {
    if (done || PathOf(fd) != host) return 0;
    done = true;
    return EINTR;
  };
  platform::TextFile file;
  file.Assign("D:\\OUT\\X.TXT");
  file.Reset();
  std::string lines;
  while (!file.Eof()) lines += file.ReadLine() + "|";
  file.Close();
  EXPECT_EQ(platform::IoResult(), platform::IoError::kNone);
  EXPECT_EQ(lines, "one|two|");
}

// Every close of `hostPath` reports EIO; the descriptor is gone all the same.
void ClosesFail(std::string hostPath) {
  Armed().close = [hostPath](int fd) { return PathOf(fd) == hostPath ? EIO : 0; };
}

// The target is read and appended to through one handle; its close ends the run.
TEST(CloseFault, AReadingThatCannotBeClosedEndsTheRun) {
  struct Row {
    const char* name;
    const char* command;
    const char* target;
    const char* message;
  };
  const Row rows[] = {
      {"rest: the request", "rest", "d/out/01590043.req", "Can't close file D:\\out\\01590043.req"},
      {"back: the backup", "back", "d/out/01590043.bac", "Can't close file D:\\out\\01590043.bac"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    Sandbox box;
    WriteFailedNode(box);
    box.WriteFile("d/out/01590043.bac", "a.zip\r\n");
    box.WriteFile("d/out/01590043.req", "b.zip\r\n");
    ClosesFail(box.Host(row.target));
    ExpectEndedWith(box, row.command, row.message);
  }
}

// The files of this process open under `hostDir`, directories not counted.
std::vector<std::string> FilesOpenIn(const std::string& hostDir) {
  std::vector<std::string> open;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string path = std::filesystem::read_symlink(entry.path(), error).string();
    if (path.starts_with(hostDir + "/") && !std::filesystem::is_directory(path, error)) {
      open.push_back(path);
    }
  }
  return open;
}

// A FREQ whose request can't be closed ends with the backup still open: the
// end of the run closes it before the flag goes back, for from then on the
// node's files are the next process's.
TEST(CloseFault, EveryFileIsClosedBeforeTheFlagGoesBack) {
  HookScope scope;
  Sandbox box;
  box.WriteFile("c/work/vask.cfg", kRecoverConfig);
  box.MakeDir("d/out");
  ClosesFail(box.Host("d/out/01590043.req"));
  std::vector<std::string> openAtTheFlag{"(the flag was not given back)"};
  const std::string out = box.Host("d/out");
  Armed().unlinkat = [&](const char* name) {
    if (std::string_view(name).ends_with(".bsy")) openAtTheFlag = FilesOpenIn(out);
    return 0;
  };
  EXPECT_EQ(box.RunVask({"freq", "readme.txt", "2:345/67"}), 10) << box.Output();
  EXPECT_EQ(openAtTheFlag, std::vector<std::string>{}) << box.Output();
  EXPECT_EQ(box.ReadFile("d/out/01590043.bac"), "readme.txt\r\n");
}

// LIST only reads: a request whose close fails was read whole all the same,
// and the next node's request is read as if nothing had happened.
TEST(CloseFault, ListGoesOnAfterARequestThatCannotBeClosed) {
  HookScope scope;
  Sandbox box;
  box.WriteFile("c/work/vask.cfg", kRecoverConfig);
  box.WriteFile("d/out/01590043.req", "a.zip\r\nb.zip\r\n");
  box.WriteFile("d/out/01590044.req", "c.zip\r\n");
  ClosesFail(box.Host("d/out/01590043.req"));
  EXPECT_EQ(box.RunVask({"list"}), 0) << box.Output();
  const std::string& out = box.Output();
  EXPECT_NE(out.find("2:345/67.0: request (2 line(s))"), std::string::npos) << out;
  EXPECT_NE(out.find("2:345/68.0: request (1 line(s))"), std::string::npos) << out;
}

// Another process cuts the file between the layer's fstat and its read of the
// tail: the bytes that are gone must not count as text.
TEST(ShrinkingFile, AppendLooksAtTheBytesThatAreThere) {
  struct Row {
    const char* name;
    size_t cutTo;
    const char* added;  // after the bytes that are left
  };
  const Row rows[] = {
      {"cut at a line end", 150, "new\r\n"},
      {"cut inside a line", 145, "\r\nnew\r\n"},
      {"cut to nothing", 0, "new\r\n"},
  };
  std::string lines;
  for (int i = 0; i < 20; ++i) lines += "12345678\r\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    Sandbox box;
    box.WriteFile("d/out/x.txt", lines);
    const std::string host = box.Host("d/out/x.txt");
    Armed().pread = [host, cut = row.cutTo, done = false](int fd, off_t) mutable {
      if (done || PathOf(fd) != host) return 0;
      done = true;
      return truncate(host.c_str(), static_cast<off_t>(cut)) == 0 ? 0 : errno;
    };
    platform::TextFile file;
    file.Assign("D:\\OUT\\X.TXT");
    file.Append();
    file.Write("new\r\n");
    file.Close();
    EXPECT_EQ(platform::IoResult(), platform::IoError::kNone);
    EXPECT_EQ(box.ReadFile("d/out/x.txt"), lines.substr(0, row.cutTo) + row.added);
  }
}

}  // namespace
}  // namespace vask
