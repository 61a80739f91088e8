// A merge appends exactly the lines its target lacks, whatever the hashes of the lines share.
#include "recovery/merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "sandbox.h"
#include "support/line_set.h"

namespace vask {
namespace {

using testing::Sandbox;

uint64_t OneHashForAll(std::string_view /*line*/) { return 42; }

constexpr MergeTexts kTexts{"Can't read from request file ", "Can't read from backup file ",
                            "Can't write to backup file ", "appended.", "unchanged."};

std::string Numbered(int count, int from = 0) {
  std::string text;
  for (int i = from; i < from + count; ++i) text += "file" + std::to_string(i) + ".zip\r\n";
  return text;
}

// The last lines first: each is looked up behind the part of the target already read.
std::string NumberedBackwards(int count) {
  std::string text;
  for (int i = count - 1; i >= 0; --i) text += "FILE" + std::to_string(i) + ".ZIP\r\n";
  return text;
}

// A line of 30,000 bytes ending in `tail`: three are more than a small target keeps.
std::string Long(std::string_view tail) { return std::string(30'000, 'w') + std::string(tail); }

TEST(MergeMissingLines, AppendsWhatTheTargetLacksWhateverTheHashes) {
  struct Row {
    const char* name;
    std::string source;
    std::string target;  // empty: no target file
    std::string want;
  } rows[] = {
      {"into a missing target", "a\r\nb\r\na\r\n", "", "a\r\nb\r\n"},
      {"lines present, letter case aside", "A\r\nb\r\n", "a\r\nB\r\n", "a\r\nB\r\n"},
      {"lines that differ only in the end", "file1\r\nfile10\r\nfile\r\n", "file10\r\n",
       "file10\r\nfile1\r\nfile\r\n"},
      {"an empty line is a line of its own", "\r\nb\r\n", "a\r\n", "a\r\n\r\nb\r\n"},
      {"an empty line that is there", "\r\nb\r\n", "\r\nb\r\n", "\r\nb\r\n"},
      {"a last line without a line end, found", "last\r\nnew\r\n", "a\r\nlast",
       "a\r\nlast\r\nnew\r\n"},
      {"a last line without a line end, not cut short", "las\r\n", "a\r\nlast",
       "a\r\nlast\r\nlas\r\n"},
      {"a line the target holds twice", "a\r\nb\r\n", "a\r\na\r\n", "a\r\na\r\nb\r\n"},
      {"a line queued, then asked for again", "n1\r\nn2\r\nn1\r\nn2\r\n", "a\r\n",
       "a\r\nn1\r\nn2\r\n"},
      {"many lines, looked up from the target's end", NumberedBackwards(8000) + "new\r\n",
       Numbered(8000), Numbered(8000) + "new\r\n"},
      {"many appended lines, then asked for again", Numbered(8000) + Numbered(8000), "x\r\n",
       "x\r\n" + Numbered(8000)},
      {"many appended lines after a last line that lacked its end", Numbered(8000) + Numbered(8000),
       "x", "x\r\n" + Numbered(8000)},
      {"a large target, its lines read again",
       Long("c") + "\r\n" + Long("a!") + "\r\n" + Long("") + "\r\n" + Long("A") + "\r\n",
       Long("a") + "\r\n" + Long("b") + "\r\n" + Long("C"),
       Long("a") + "\r\n" + Long("b") + "\r\n" + Long("C") + "\r\n" + Long("a!") + "\r\n" +
           Long("") + "\r\n"},
      {"large appended lines, then asked for again",
       Long("1") + "\r\n" + Long("2") + "\r\n" + Long("3") + "\r\n" + Long("2") + "\r\n" +
           Long("1") + "\r\n" + Long("3") + "\r\n" + Long("") + "\r\n",
       "x",
       "x\r\n" + Long("1") + "\r\n" + Long("2") + "\r\n" + Long("3") + "\r\n" + Long("") + "\r\n"},
  };
  for (const Row& row : rows) {
    for (const LineSet::Hash hash : {LineSet::Hash{LineSet::HashOf}, &OneHashForAll}) {
      const bool shared = hash == &OneHashForAll;
      // Every look would read them all.
      if (shared && std::count(row.source.begin(), row.source.end(), '\n') > 1000) continue;
      SCOPED_TRACE(::testing::Message() << row.name << (shared ? ", one hash for all" : ""));
      Sandbox box;
      box.MakeDir("d/out");
      box.WriteFile("d/out/01590043.req", row.source);
      if (!row.target.empty()) box.WriteFile("d/out/01590043.bac", row.target);
      vask::Run run = box.MakeRun({"back"});
      run.mergeLines = LineSet(hash);
      ASSERT_EQ(box.RunStep([&] {
        MergeMissingLines(run, "D:\\OUT\\01590043.req", "D:\\OUT\\01590043.bac", kTexts);
      }),
                Sandbox::kReturned)
          << box.Output();
      EXPECT_EQ(box.ReadFile("d/out/01590043.bac"), row.want);
      EXPECT_EQ(box.Output(), row.want == row.target ? "unchanged.\r\n" : "appended.\r\n");
    }
  }
}

}  // namespace
}  // namespace vask
