// A moment of several calls: what it sees of other processes, and what it keeps of its own.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

std::string Erased(std::string_view name) {
  TextFile file;
  file.Assign(name);
  file.Erase();
  return "rc " + std::to_string(static_cast<int>(IoResult()));
}

std::string Renamed(std::string_view from, std::string_view to) {
  Rename(from, to);
  return "rc " + std::to_string(static_cast<int>(IoResult()));
}

enum class Watches { kNone, kEvery };

class OneMomentTest : public LayerTest {
 public:
  // d/OUT holds 0159004a.req and x.$$$, its stamp an hour back, its index read.
  void Prepare(Watches watches) {
    std::filesystem::remove_all(box.Host("d/OUT"));
    Start(box.Env());
    if (watches == Watches::kEvery) WatchDirectories(WatchScope::kEveryDirectory);
    box.MakeDirs("d/OUT");
    box.Write("d/OUT/0159004a.req", "A\r\n");
    box.Write("d/OUT/x.$$$", "");
    box.AgeDir("d/OUT");
    ASSERT_FALSE(Found("D:\\OUT\\0159004b.txt"));
  }

  void Append(const char* bytes) {
    std::ofstream(box.Host("d/OUT/0159004a.req"), std::ios::binary | std::ios::app) << bytes;
  }
  void CutShort() { std::filesystem::resize_file(box.Host("d/OUT/0159004a.req"), 1); }
  void MakeReadOnly(const char* name) { box.MakeReadOnly(std::string("d/OUT/") + name); }

  // A file of d/OUT made as another process would, read-only when asked.
  void Foreign(const char* name, bool readOnly = false) {
    box.Write(std::string("d/OUT/") + name, "B\r\n");
    if (readOnly) MakeReadOnly(name);
  }
};

TEST_F(OneMomentTest, OthersChangesShowFromTheNextMomentOn) {
  struct Row {
    const char* name;
    // Runs inside the moment after its first look, and answers what it found.
    std::function<std::string(OneMomentTest&)> during;
    std::string inside;
    bool foundAfter;  // 0159004B.TXT, looked for after the moment
  };
  const Row rows[] = {
      {"a file made in another case waits for the next moment",
       [](OneMomentTest& t) {
         t.Foreign("0159004B.TXT");
         return std::string(Found("D:\\OUT\\0159004b.txt") ? "found" : "missed");
       },
       "missed", true},
      {"a file made in the same case shows at once: exact names are the host's",
       [](OneMomentTest& t) {
         t.Foreign("0159004b.txt");
         return std::string(Found("D:\\OUT\\0159004b.txt") ? "found" : "missed");
       },
       "found", true},
      {"an own change does not hide another's made before it",
       [](OneMomentTest& t) {
         t.Foreign("0159004B.TXT");
         WriteThrough("D:\\OUT\\0159004c.flo", &TextFile::OpenKeep);
         return "rc " + std::to_string(static_cast<int>(IoResult()));
       },
       "rc 0", true},
      {"an own rename does not hide another's file made before it",
       [](OneMomentTest& t) {
         t.Foreign("0159004B.TXT");
         return Renamed("D:\\OUT\\x.$$$", "D:\\OUT\\0159004b.bsy");
       },
       "rc 0", true},
  };
  for (const Watches watches : {Watches::kNone, Watches::kEvery}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (watches == Watches::kEvery ? ", watched" : ""));
      Prepare(watches);
      {
        const OneMoment moment;
        ASSERT_TRUE(Found("D:\\OUT\\0159004A.REQ"));
        EXPECT_EQ(row.during(*this), row.inside);
      }
      EXPECT_EQ(Found("D:\\OUT\\0159004b.txt"), row.foundAfter);
    }
  }
}

// What a moment saw of an entry describes it only while the layer knows it is
// that entry: never after the layer deleted or moved it, nor after the moment.
TEST_F(OneMomentTest, AReadOnlyFileInPlaceOfOneSeenIsNeverChanged) {
  struct Row {
    const char* name;
    std::function<std::string(OneMomentTest&)> run;
    std::string outcome;
    std::vector<std::string> names;  // of d/OUT afterwards
  };
  const Row rows[] = {
      {"made again after the layer deleted it",
       [](OneMomentTest& t) {
         const OneMoment moment;
         EXPECT_TRUE(Found("D:\\OUT\\0159004A.REQ"));
         const std::string first = Erased("D:\\OUT\\0159004a.req");
         t.Foreign("0159004a.req", true);
         return first + " " + Erased("D:\\OUT\\0159004a.req");
       },
       "rc 0 rc 5",
       {"0159004a.req", "x.$$$"}},
      {"made again after the layer renamed it away",
       [](OneMomentTest& t) {
         const OneMoment moment;
         EXPECT_TRUE(Found("D:\\OUT\\x.$$$"));
         const std::string first = Renamed("D:\\OUT\\x.$$$", "D:\\OUT\\0159004b.bsy");
         t.Foreign("x.$$$", true);
         return first + " " + Renamed("D:\\OUT\\x.$$$", "D:\\OUT\\0159004c.bsy");
       },
       "rc 0 rc 5",
       {"0159004a.req", "0159004b.bsy", "x.$$$"}},
      {"made read-only after the moment that saw it",
       [](OneMomentTest& t) {
         {
           const OneMoment moment;
           EXPECT_TRUE(Found("D:\\OUT\\0159004A.REQ"));
         }
         t.MakeReadOnly("0159004a.req");
         return Erased("D:\\OUT\\0159004a.req");
       },
       "rc 5",
       {"0159004a.req", "x.$$$"}},
      {"made read-only between the moment that saw it and the next, which looks again",
       [](OneMomentTest& t) {
         {
           const OneMoment moment;
           EXPECT_TRUE(Found("D:\\OUT\\0159004A.REQ"));
         }
         t.MakeReadOnly("0159004a.req");
         const OneMoment moment;
         EXPECT_TRUE(Found("D:\\OUT\\0159004A.REQ"));
         return Erased("D:\\OUT\\0159004a.req");
       },
       "rc 5",
       {"0159004a.req", "x.$$$"}},
      {"the renamed file keeps what was seen of it",
       [](OneMomentTest&) {
         const OneMoment moment;
         EXPECT_TRUE(Found("D:\\OUT\\x.$$$"));
         const std::string first = Renamed("D:\\OUT\\x.$$$", "D:\\OUT\\0159004b.bsy");
         return first + " " + Erased("D:\\OUT\\0159004b.bsy");
       },
       "rc 0 rc 0",
       {"0159004a.req"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Prepare(Watches::kEvery);
    EXPECT_EQ(row.run(*this), row.outcome);
    EXPECT_EQ(box.Names("d/OUT"), row.names);
  }
}

// A name the moment found missing is created at once, and exclusively: a file
// that another process made since is taken as found, never cut, and refused
// when it is read-only.
TEST_F(OneMomentTest, ANameFoundMissingIsCreatedUnlessAnotherProcessMadeItSince) {
  struct Row {
    const char* name;
    std::function<void(OneMomentTest&)> since;
    IoError code;
    std::string after;
  };
  const Row rows[] = {
      {"still missing: created", [](OneMomentTest&) {}, IoError::kNone, "C\r\n"},
      {"made since: appended to", [](OneMomentTest& t) { t.Foreign("0159004b.flo"); },
       IoError::kNone, "B\r\nC\r\n"},
      {"made read-only since: left alone",
       [](OneMomentTest& t) { t.Foreign("0159004b.flo", true); }, IoError::kAccessDenied, "B\r\n"},
  };
  for (const Watches watches : {Watches::kNone, Watches::kEvery}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (watches == Watches::kEvery ? ", watched" : ""));
      Prepare(watches);
      {
        const OneMoment moment;
        ASSERT_FALSE(Found("D:\\OUT\\0159004B.FLO"));
        row.since(*this);
        TextFile file;
        file.Assign("D:\\OUT\\0159004B.FLO");
        file.AppendOrCreate();
        EXPECT_EQ(IoResult(), row.code);
        if (file.IsOpen()) {
          file.Write("C\r\n");
          file.Close();
          EXPECT_EQ(IoResult(), IoError::kNone);
        }
      }
      EXPECT_EQ(box.Read("d/OUT/0159004b.flo"), row.after);
    }
  }
}

// Reading stops at the size the moment saw, so a file another process adds to
// during the moment reads as it was; what the layer itself wrote is read.
TEST_F(OneMomentTest, AFileReadsAsTheMomentSawItUnlessTheLayerWroteIt) {
  struct Row {
    const char* name;
    std::function<void(OneMomentTest&)> change;
    std::vector<std::string> inside;
    std::vector<std::string> after;
  };
  const Row rows[] = {
      {"another process appends", [](OneMomentTest& t) { t.Append("B\r\n"); }, {"A"}, {"A", "B"}},
      {"the layer appends",
       [](OneMomentTest&) { WriteThrough("D:\\OUT\\0159004a.req", &TextFile::Append, {"C\r\n"}); },
       {"A", "C"},
       {"A", "C"}},
      {"another process cuts it short", [](OneMomentTest& t) { t.CutShort(); }, {"A"}, {"A"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Prepare(Watches::kEvery);
    {
      const OneMoment moment;
      ASSERT_TRUE(Found("D:\\OUT\\0159004A.REQ"));
      row.change(*this);
      EXPECT_EQ(ReadLines("D:\\OUT\\0159004a.req"), row.inside);
    }
    EXPECT_EQ(ReadLines("D:\\OUT\\0159004a.req"), row.after);
  }
}

// A file the layer makes in a moment is taken to have the mode that the umask
// leaves it, as the host gives it: with no write bit left it is read-only, so
// its rename is refused inside a moment as outside.
TEST_F(OneMomentTest, AFileMadeInTheMomentHasTheModeTheUmaskLeaves) {
  // 0220 leaves only the others a write bit: still no read-only file.
  for (const mode_t mask : {mode_t{022}, mode_t{0220}, mode_t{0222}}) {
    for (const bool inMoment : {false, true}) {
      SCOPED_TRACE("umask " + std::to_string(mask) + (inMoment ? ", in a moment" : ""));
      std::filesystem::remove_all(box.Host("d/OUT"));
      box.MakeDirs("d/OUT");
      const mode_t before = umask(mask);
      Start(box.Env());  // a fresh layer reads the umask anew
      WatchDirectories(WatchScope::kEveryDirectory);
      std::string outcome;
      {
        std::optional<OneMoment> moment;
        if (inMoment) moment.emplace();
        WriteThrough("D:\\OUT\\0159004b.$$$", &TextFile::OpenKeep);
        outcome = Renamed("D:\\OUT\\0159004b.$$$", "D:\\OUT\\0159004b.bsy");
      }
      umask(before);
      EXPECT_EQ(outcome, mask == 0222 ? "rc 5" : "rc 0");
      EXPECT_EQ(box.Exists("d/OUT/0159004b.bsy"), mask != 0222);
    }
  }
}

}  // namespace
}  // namespace vask::platform::testing
