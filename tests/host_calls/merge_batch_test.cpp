// The merge's appends: the lines one read of the source brings in go into the target in one
// write, before the source is read again, checked against a target another process may change.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host_calls.h"
#include "platform/host.h"
#include "recovery_node.h"
#include "sandbox.h"

namespace vask {
namespace {

using testing::Sandbox;
using testing::host_calls::Armed;
using testing::host_calls::HookScope;
using testing::host_calls::PathOf;

using testing::host_calls::kNode;
using testing::host_calls::kRecoverConfig;
using testing::host_calls::WriteFailedNode;
constexpr size_t kLineBytes = 14;  // "file1000.zip\r\n"
constexpr size_t kRead = 4096;     // what the layer reads of a file at once

std::string Line(int number) { return "file" + std::to_string(1000 + number) + ".zip\r\n"; }

// Lines `from` up to `to` (not included), each ended by CR LF.
std::string Lines(int from, int to) {
  std::string text;
  for (int i = from; i < to; ++i) text += Line(i);
  return text;
}

// 400 lines: the first read ends inside line 292, the second reads the rest.
const int kSourceLines = 400;
const int kFirstBatch = static_cast<int>(kRead / kLineBytes);  // lines the first read holds whole

void Append(const std::string& host, const std::string& bytes) {
  std::ofstream(host, std::ios::binary | std::ios::app) << bytes;
}

// Each time the source is read from the host, `atRead` gets what the target holds.
struct SourceReads {
  std::vector<std::string> atRead;
  int targetWrites = 0;
};

void Watch(SourceReads& seen, const std::string& source, const std::string& target,
           std::function<void(int)> change = nullptr) {
  Armed().read = [&seen, source, target, change](int fd) {
    if (PathOf(fd) != source) return 0;
    std::ifstream in(target, std::ios::binary);
    seen.atRead.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (change) change(static_cast<int>(seen.atRead.size()));
    return 0;
  };
  Armed().write = [&seen, target](int fd, size_t size) {
    if (PathOf(fd) == target) ++seen.targetWrites;
    return size;
  };
}

TEST(MergeBatches, EachReadOfTheSourceFindsTheLinesBeforeItInTheTarget) {
  struct Row {
    const char* name;
    const char* command;
    const char* source;  // extensions
    const char* target;
    bool targetExists;  // then it holds line 0 and line 350 before the run
  };
  const Row rows[] = {
      {"back into a new backup", "back", ".req", ".bac", false},
      {"back into a backup holding two of the lines", "back", ".req", ".bac", true},
      {"rest into a missing request", "rest", ".bac", ".req", false},
      {"rest into a request holding two of the lines", "rest", ".bac", ".req", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    Sandbox box;
    WriteFailedNode(box);
    const std::string source = std::string(kNode) + row.source;
    const std::string target = std::string(kNode) + row.target;
    box.WriteFile(source, Lines(0, kSourceLines));
    const std::string before = row.targetExists ? Line(0) + Line(350) : "";
    if (row.targetExists) box.WriteFile(target, before);
    // The lines the target lacks, of those that lie whole in the first `bytes` of the source.
    const auto missing = [&](size_t bytes) {
      std::string text;
      for (int i = 0; i < kSourceLines && (i + 1) * kLineBytes <= bytes; ++i) {
        if (before.find(Line(i)) == std::string::npos) text += Line(i);
      }
      return text;
    };
    SourceReads seen;
    Watch(seen, box.Host(source), box.Host(target));
    EXPECT_EQ(box.RunVask({row.command}), 0) << box.Output();
    // The second read reaches the size the run saw the source at: no third
    // one, and the last batch goes in when the source is done.
    const std::vector<std::string> expected = {before, before + missing(kRead)};
    EXPECT_EQ(seen.atRead, expected);
    EXPECT_EQ(seen.targetWrites, 2);  // one for each read that brought lines in
    EXPECT_EQ(box.ReadFile(target), before + missing(kSourceLines * kLineBytes));
  }
}

// Another process changes the new backup just before the second read of the
// request, after the first batch went in: the second is checked against the
// file as the other process left it.
TEST(MergeBatches, ATargetChangedBetweenTwoBatchesIsReadAgain) {
  const std::string first = Lines(0, kFirstBatch);
  const std::string second = Lines(kFirstBatch, kSourceLines);
  const auto without = [](std::string text, const std::string& line) {
    text.erase(text.find(line), line.size());
    return text;
  };
  struct Row {
    const char* name;
    std::function<void(const std::string& host)> change;
    std::string after;
  };
  const Row rows[] = {
      {"a line of the second batch appended meanwhile is not appended again",
       [](const std::string& host) { Append(host, Line(350)); },
       first + Line(350) + without(second, Line(350))},
      {"the same line in other letter case counts too",
       [](const std::string& host) { Append(host, "FILE1350.ZIP\r\n"); },
       first + "FILE1350.ZIP\r\n" + without(second, Line(350))},
      {"a line appended without a line end gets CR LF before the batch",
       [](const std::string& host) { Append(host, "other"); }, first + "other\r\n" + second},
      {"an end mark appended meanwhile is cut",
       [](const std::string& host) { Append(host, "\x1A"); }, first + second},
      {"a target emptied meanwhile gets the second batch only",
       [](const std::string& host) { std::filesystem::resize_file(host, 0); }, second},
      {"a target rewritten with lines of both batches keeps them once",
       [](const std::string& host) {
         std::ofstream(host, std::ios::binary | std::ios::trunc) << Line(5) + Line(399);
       },
       Line(5) + Line(399) + without(second, Line(399))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    Sandbox box;
    box.WriteFile("c/work/vask.cfg", kRecoverConfig);
    const std::string source = std::string(kNode) + ".req";
    const std::string target = std::string(kNode) + ".bac";
    box.WriteFile(source, first + second);
    const std::string host = box.Host(target);
    SourceReads seen;
    Watch(seen, box.Host(source), host, [&](int read) {
      if (read == 2) row.change(host);
    });
    EXPECT_EQ(box.RunVask({"back"}), 0) << box.Output();
    EXPECT_TRUE(box.Output().ends_with("create from request.\r\n\r\nDone.\r\n")) << box.Output();
    EXPECT_EQ(box.ReadFile(target), row.after);
  }
}

// A write that the host takes only in part is taken off again; the lines of
// the batch then go in one write each, so every one before a failing one stays.
TEST(MergeBatches, ABatchTheHostTakesOnlyInPartLeavesNothingOfIt) {
  struct Row {
    const char* name;
    const char* backup;  // before the run; nullptr: none
    std::vector<int>
        shortWrites;  // the writes to the backup, counted from 1, that get half their bytes
    int code;
    std::string after;
  };
  const Row rows[] = {
      {"the batch's write: the lines then go in one by one", nullptr, {1}, 0, "a\r\nb\r\nc\r\n"},
      {"the batch's and the first line's: nothing stays", nullptr, {1, 2}, 10, ""},
      {"the batch's and the second line's: the first line stays", nullptr, {1, 3}, 10, "a\r\n"},
      {"an open last line gets its CR LF with the first line that goes in",
       "old",
       {1},
       0,
       "old\r\na\r\nb\r\nc\r\n"},
      {"an open last line stays open when nothing goes in", "old", {1, 2}, 10, "old"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HookScope scope;
    Sandbox box;
    box.WriteFile("c/work/vask.cfg", kRecoverConfig);
    box.WriteFile(std::string(kNode) + ".req", "a\r\nb\r\nc\r\n");
    if (row.backup) box.WriteFile(std::string(kNode) + ".bac", row.backup);
    const std::string host = box.Host(std::string(kNode) + ".bac");
    Armed().write = [host, shortOnes = row.shortWrites, count = 0](int fd, size_t size) mutable {
      if (PathOf(fd) != host) return size;
      ++count;
      return std::ranges::count(shortOnes, count) > 0 ? size / 2 : size;
    };
    EXPECT_EQ(box.RunVask({"back"}), row.code);
    if (row.code != 0) {
      EXPECT_TRUE(box.Output().ends_with("Can't write to backup file D:\\out\\01590043.bac\r\n"))
          << box.Output();
    }
    EXPECT_EQ(box.ReadFile(std::string(kNode) + ".bac"), row.after);
    EXPECT_FALSE(box.Exists(std::string(kNode) + ".bsy"));
  }
}

}  // namespace
}  // namespace vask
