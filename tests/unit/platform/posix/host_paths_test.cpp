// DOS paths to host paths: lookups ignoring case, names stored, and the longest name taken.
#include <filesystem>
#include <functional>

#include "platform/layer_fixture.h"

namespace vask::platform::testing {
namespace {

using HostLookupTest = LayerTest;

// Returns the first line of a file, or nothing when it can't be opened. The early return leaves
// the code of the failed Reset for the caller's IoResult. A blank first line gives the same empty
// text, so callers check IoResult as well.
std::string ContentThroughLayer(std::string_view dosName) {
  TextFile file;
  file.Assign(dosName);
  file.Reset();
  if (!file.IsOpen()) return "";
  std::string line = file.ReadLine();
  file.Close();
  return line;
}

TEST_F(HostLookupTest, ExactSpellingWinsElseTheSmallestInByteOrder) {
  box.MakeDirs("d/OUT");
  box.Write("d/OUT/readme.txt", "lower");
  box.Write("d/OUT/README.TXT", "upper");
  box.Write("d/OUT/ReadMe.txt", "mixed");
  struct Case {
    const char* name;
    const char* asked;
    const char* content;
  };
  const Case cases[] = {
      {"exact lower", "D:\\OUT\\readme.txt", "lower"},
      {"exact upper", "D:\\OUT\\README.TXT", "upper"},
      {"exact mixed", "D:\\OUT\\ReadMe.txt", "mixed"},
      {"no exact spelling", "D:\\OUT\\README.txt", "upper"},
      {"directory in another case", "D:\\out\\readme.txt", "lower"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ContentThroughLayer(c.asked), c.content);
    EXPECT_EQ(IoResult(), IoError::kNone);
  }
}

TEST_F(HostLookupTest, UpperCaseNameFindsLowerCaseFileThroughEveryComponent) {
  box.MakeDirs("d/Out/sub");
  box.Write("d/Out/sub/0159004a.req", "files");
  EXPECT_EQ(ContentThroughLayer("D:\\OUT\\SUB\\0159004A.REQ"), "files");
  EXPECT_EQ(IoResult(), IoError::kNone);
}

// The configuration upper-cases its values with the code page 866 table; lookups fold alike.
TEST_F(HostLookupTest, LettersAboveAsciiFoldByCodePage866) {
  box.MakeDirs("d/out\xA0");                     // code page 866 "outа"
  box.MakeDirs("d/out\xD0\xA0");                 // UTF-8 "outР"
  box.Write("d/out\xA0/\xE0\xEF.txt", "cp866");  // "ря.txt"
  box.Write("d/out\xD0\xA0/f.txt", "utf8");
  struct Case {
    const char* name;
    const char* asked;
    const char* content;
  };
  const Case cases[] = {
      {"code page 866 capitals", "D:\\OUT\x80\\\x90\x9F.TXT", "cp866"},
      {"UTF-8 bytes as UpcaseText leaves them", "D:\\OUT\xD0\x80\\F.TXT", "utf8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ContentThroughLayer(c.asked), c.content);
    EXPECT_EQ(IoResult(), IoError::kNone);
  }
  EXPECT_EQ(FindAll("D:\\OUT\x80\\\x90*.*", 39), std::vector<std::string>{"\xE0\xEF.txt"});
  // ё (0xF1) is no letter of the table: it names another entry than Ё (0xF0).
  box.Write("d/\xF1.txt", "");
  EXPECT_EQ(FindAll("D:\\\xF0.TXT", 39), std::vector<std::string>{});
}

TEST_F(HostLookupTest, NewNamesAreStoredInLowerCaseAndExistingComponentsKeepTheirCase) {
  box.MakeDirs("d/OUT");
  struct Case {
    const char* name;
    const char* created;
    const char* stored;
  };
  const Case cases[] = {
      {"flow file", "D:\\OUT\\139C0002.FLO", "d/OUT/139c0002.flo"},
      {"mixed case", "D:\\out\\0000002A.flo", "d/OUT/0000002a.flo"},
      {"no digits", "D:\\OUT\\OUT.003", "d/OUT/out.003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteThrough(c.created, &TextFile::Rewrite);
    EXPECT_EQ(IoResult(), IoError::kNone);
    EXPECT_TRUE(box.Exists(c.stored));
  }
  MakeDir("D:\\OUT\\01590043.PNT");
  EXPECT_EQ(IoResult(), IoError::kNone);
  EXPECT_EQ(box.Names("d/OUT"),
            (std::vector<std::string>{"0000002a.flo", "01590043.pnt", "139c0002.flo", "out.003"}));
}

// However it opens, a write finds the variant another program stored, code
// page 866 capitals too, and makes no second spelling beside it.
TEST_F(HostLookupTest, CreatingOverACaseVariantOpensTheVariant) {
  const struct {
    const char* name;
    const char* stored;  // in d/
    const char* asked;
    void (TextFile::*open)();
    const char* after;
  } rows[] = {
      {"cut, ASCII", "Notes.TXT", "D:\\NOTES.txt", &TextFile::Rewrite, "new"},
      {"kept, ASCII", "Notes.TXT", "D:\\notes.txt", &TextFile::OpenKeep, "oldnew"},
      {"kept, code page 866 capitals asked small", "\x90\x9F.TXT", "D:\\\xE0\xEF.TXT",
       &TextFile::OpenKeep, "oldnew"},  // "РЯ.TXT", asked as "ря.TXT"
      {"appended, code page 866 capitals asked small", "\x8F\x80\x8A\x85\x92.TXT",
       "D:\\\xAF\xA0\xAA\xA5\xE2.TXT", &TextFile::AppendOrCreate,
       "old\r\nnew"},  // "ПАКЕТ.TXT", asked as "пакет.TXT"
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string stored = std::string("d/") + row.stored;
    box.Write(stored, "old");
    WriteThrough(row.asked, row.open, {"new"});
    EXPECT_EQ(IoResult(), IoError::kNone);
    EXPECT_EQ(box.Names("d"), std::vector<std::string>{row.stored});
    EXPECT_EQ(box.Read(stored), row.after);
    for (const std::string& name : box.Names("d")) std::filesystem::remove(box.Host("d/" + name));
  }
}

TEST_F(HostLookupTest, DotDotNeverLeavesTheDrive) {
  box.Write("d/top.txt", "drive root");
  box.Write("outside.txt", "above the drive");
  EXPECT_EQ(ContentThroughLayer("D:\\..\\..\\top.txt"), "drive root");
  EXPECT_EQ(IoResult(), IoError::kNone);
  EXPECT_EQ(ContentThroughLayer("D:\\..\\outside.txt"), "");
  EXPECT_NE(IoResult(), IoError::kNone);
}

TEST_F(HostLookupTest, UnmappedDriveBehavesLikeAMissingOne) {
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"open for reading", [] { ContentThroughLayer("Q:\\x.txt"); }},
      {"create",
       [] {
         TextFile file;
         file.Assign("Q:\\x.txt");
         file.Rewrite();
       }},
      {"make a directory", [] { MakeDir("Q:\\dir"); }},
      {"make it current", [] { SetCurrentDrive('Q'); }},
      {"change its directory", [] { SetCurrentDir("Q:\\"); }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    operation();
    EXPECT_EQ(IoResult(), IoError::kInvalidDrive);
  }
  SearchHandle handle;
  FoundEntry entry;
  EXPECT_NE(FindFirst("Q:\\*.*", 39, handle, entry), IoError::kNone);
  EXPECT_EQ(OpenSearchCount(), 0u);
  EXPECT_EQ(CurrentDrive(), 'D');
}

TEST_F(HostLookupTest, FileComponentUsedAsDirectoryIsNoPath) {
  box.Write("d/plain", "x");
  EXPECT_EQ(ContentThroughLayer("D:\\PLAIN\\x.txt"), "");
  EXPECT_EQ(IoResult(), IoError::kPathNotFound);
}

class NameLengthTest : public LayerTest {
 protected:
  // "D:\" and a name: 255 characters in all, and one more.
  const std::string fits = "D:\\" + std::string(252, 'n');
  // Members are initialised in the order they are declared, so fits must stay above this one. The
  // last component has 253 characters, which Linux would still take, so the refusal tested comes
  // from the layer's own limit.
  const std::string tooLong = fits + "x";
  const std::string fitsOnHost = "d/" + std::string(252, 'n');
};

TEST_F(NameLengthTest, TwoHundredFiftyFiveCharactersAreAccepted) {
  ASSERT_EQ(fits.size(), kMaxFsName);
  WriteThrough(fits, &TextFile::Rewrite);
  EXPECT_EQ(IoResult(), IoError::kNone);
  EXPECT_TRUE(box.Exists(fitsOnHost));
}

TEST_F(NameLengthTest, LongerNamesAreRefusedAndTheCutNameIsLeftAlone) {
  box.Write(fitsOnHost, "untouched");
  box.Write("d/short.txt", "");
  const auto onFile = [&](void (TextFile::*operation)()) {
    return [&, operation] {
      TextFile file;
      file.Assign(tooLong);
      (file.*operation)();
      EXPECT_FALSE(file.IsOpen());
    };
  };
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"read", onFile(&TextFile::Reset)},
      {"rewrite", onFile(&TextFile::Rewrite)},
      {"append", onFile(&TextFile::Append)},
      {"open keep", onFile(&TextFile::OpenKeep)},
      {"erase", onFile(&TextFile::Erase)},
      {"rename from", [&] { Rename(tooLong, "D:\\other.txt"); }},
      {"rename to", [&] { Rename("D:\\short.txt", tooLong); }},
      {"make a directory", [&] { MakeDir(tooLong); }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    operation();
    EXPECT_EQ(IoResult(), IoError::kNameTooLong);
    EXPECT_EQ(box.Read(fitsOnHost), "untouched");
    EXPECT_EQ(box.Names("d"), (std::vector<std::string>{std::string(252, 'n'), "short.txt"}));
  }
}

TEST_F(NameLengthTest, DirectoryPartsCountAndSearchesTakeTheSameLimit) {
  // A point's flag under a long outbound: more than 79 characters in all.
  const std::string deep = std::string(60, 'p') + "/" + std::string(60, 'q');
  box.MakeDirs("d/" + deep);
  const std::string dosDir = "D:\\" + std::string(60, 'P') + "\\" + std::string(60, 'Q');
  WriteThrough(dosDir + "\\00000005.$$$", &TextFile::OpenKeep);
  Rename(dosDir + "\\00000005.$$$", dosDir + "\\00000005.bsy");
  MakeDir(dosDir + "\\139c000a.pnt");
  EXPECT_EQ(IoResult(), IoError::kNone);
  EXPECT_EQ(FindAll(dosDir + "\\*.*", 16),
            (std::vector<std::string>{"00000005.bsy", "139c000a.pnt"}));
  SetCurrentDir(dosDir);
  EXPECT_EQ(IoResult(), IoError::kNone);
  EXPECT_EQ(CurrentDir('D'), "D:\\" + std::string(60, 'p') + "\\" + std::string(60, 'q'));

  const std::string longDir = std::string(200, 'r');
  box.MakeDirs("d/" + longDir);
  box.Write("d/" + longDir + "/" + std::string(60, 's'), "");
  const std::string prefix = "D:\\" + longDir + "\\";
  const std::string at255 = prefix + std::string(255 - prefix.size() - 1, '?') + "*";
  ASSERT_EQ(at255.size(), kMaxFsName);
  EXPECT_EQ(FindAll(at255, 39), std::vector<std::string>{std::string(60, 's')});
  EXPECT_EQ(FindAll(at255 + "*", 39), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::platform::testing
