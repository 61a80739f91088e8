// The configuration file: where it is found, each keyword's effect, and the lines that end a run.
#include "config/read_config.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "address/address_text.h"
#include "platform/host.h"
#include "sandbox.h"

namespace vask {
namespace {

using testing::Sandbox;

// Checks the reading of the configuration file, from two helpers that look at the value in a line
// up to ReadConfig run on files in a sandbox. Most rows supply the text of a file; ReadWith stores
// it in the current directory and runs ReadConfig, and the test compares the settings, the exit
// code or the printed output. A fresh Sandbox and Run for each row keep one row's settings out of
// the next. The last two tests place the files themselves, to settle which of several is read.
TEST(ValueAfter, FromPositionToTheEnd) {
  // Positions count from 1, so 9 is the first character after the eight of FLAVOUR=.
  EXPECT_EQ(ValueAfter("FLAVOUR=HOLD", 9), "HOLD");
  EXPECT_EQ(ValueAfter("FLAVOUR= HOLD ", 9), " HOLD ");
  EXPECT_EQ(ValueAfter("FLAVOUR=", 9), "");
  // A start beyond the end, here 20 in a text of 8 characters, gives an empty value just as a
  // start right behind the last character does.
  EXPECT_EQ(ValueAfter("FLAVOUR=", 20), "");
  EXPECT_EQ(ValueAfter("ABC", 1), "ABC");
  EXPECT_EQ(ValueAfter("ABC", 3), "C");
}

// The character at p is skipped whatever it is, and the three behind it must be YES in either
// case. In CREATELO YES the blank is character 9 and YES fills 10 to 12. With two blanks those
// three are " YE", and in CREATELOYES the Y itself is skipped, so both are false.
TEST(IsYesValue, ThreeCharactersAfterTheSkippedOne) {
  struct Row {
    const char* name;
    const char* line;
    // Position of the skipped character, counted from 1; 9 lies just behind the eight letters of
    // CREATELO.
    size_t p;
    bool want;
  } rows[] = {
      {"blank then YES", "CREATELO YES", 9, true},
      {"equals then YES", "CREATELO=YES", 9, true},
      {"lower case", "createlo yes", 9, true},
      {"any skipped character", "CREATELOxYES", 9, true},
      {"longer word starting with YES", "CREATELO YESTERDAY", 9, true},
      {"nothing after the keyword", "CREATELO", 9, false},
      {"only the skipped character", "CREATELO ", 9, false},
      {"NO", "CREATELO NO", 9, false},
      {"two blanks", "CREATELO  YES", 9, false},
      {"YES right after the keyword", "CREATELOYES", 9, false},
      {"short YE", "CREATELO YE", 9, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IsYesValue(row.line, row.p), row.want);
  }
}

// Reads `config` from the current directory; returns the RunStep result.
int ReadWith(Sandbox& box, vask::Run& run, const std::string& config) {
  // The default program name ends in vask2, and the configuration file is named after it without
  // its last character, hence vask.cfg.
  box.WriteFile("c/work/vask.cfg", config);
  // RunStep gives Sandbox::kReturned if ReadConfig came back, or the exit code if it ended the
  // run.
  return box.RunStep([&] { ReadConfig(run); });
}

// XENIA and BINK write the same field with opposite sense: BINK stores true unless its value is
// YES, so even a bare BINK turns xeniaMode on. Lines apply in order and the later one wins. Where
// the expected value could be mistaken for the default, as with BINK YES, a line before it sets
// the opposite first.
TEST(ReadConfig, Switches) {
  struct Row {
    const char* name;
    const char* config;
    // Pointer to the member the row is about, so that one table can serve switches held in
    // different fields.
    bool Settings::*field;
    bool want;
  } rows[] = {
      {"CREATELO YES", "CREATELO YES\r\n", &Settings::createLo, true},
      {"CREATELO alone", "CREATELO\r\n", &Settings::createLo, false},
      {"CREATELO NO", "CREATELO NO\r\n", &Settings::createLo, false},
      {"CREATELO two blanks YES", "CREATELO  YES\r\n", &Settings::createLo, false},
      {"createlo yes", "createlo yes\r\n", &Settings::createLo, true},
      {"CREATELO=YES", "CREATELO=YES\r\n", &Settings::createLo, true},
      {"CREATELO YESTERDAY", "CREATELO YESTERDAY\r\n", &Settings::createLo, true},
      {"USEBSY NO", "USEBSY NO\r\n", &Settings::useBusy, false},
      {"USEBSY YES", "USEBSY YES\r\n", &Settings::useBusy, true},
      {"RECOVER YES", "RECOVER YES\r\n", &Settings::recover, true},
      {"RECOVER NO after YES: last wins", "RECOVER YES\r\nRECOVER NO\r\n", &Settings::recover,
       false},
      {"XENIA YES", "XENIA YES\r\n", &Settings::xeniaMode, true},
      {"BINK YES", "XENIA YES\r\nBINK YES\r\n", &Settings::xeniaMode, false},
      {"BINK NO", "BINK NO\r\n", &Settings::xeniaMode, true},
      {"BINK alone", "BINK\r\n", &Settings::xeniaMode, true},
      {"XENIA after BINK: last wins", "BINK YES\r\nXENIA NO\r\n", &Settings::xeniaMode, false},
      {"BINK after XENIA: last wins", "XENIA YES\r\nBINK NO\r\n", &Settings::xeniaMode, true},
      {"no file line ends: last line read", "RECOVER YES", &Settings::recover, true},
      {"comment and empty lines skipped", ";USEBSY NO\r\n\r\nRECOVER YES\r\n", &Settings::recover,
       true},
      {"Ctrl-Z run at the end marks the end", "RECOVER YES\r\n\x1A\x1A", &Settings::recover, true},
      {"a lone LF ends a line", "RECOVER NO\nRECOVER YES\n", &Settings::recover, true},
      {"a lone CR ends a line", "RECOVER NO\rRECOVER YES", &Settings::recover, true},
      {"LF line ends with a comment first", "; sample\nRECOVER YES\n", &Settings::recover, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    vask::Run run = box.MakeRun({});
    EXPECT_EQ(ReadWith(box, run, row.config), Sandbox::kReturned);
    EXPECT_EQ(run.settings.*row.field, row.want);
    // Accepted lines print nothing, so output here would mean that a line was taken for an error.
    EXPECT_EQ(box.Output(), "");
  }
}

// Unlike the other switches, a later SLASH NO doesn't undo an earlier SLASH YES: the option
// character stays '/'. Without any YES it keeps its default '-'.
TEST(ReadConfig, SlashOnlyEverSwitchesOn) {
  struct Row {
    const char* name;
    const char* config;
    char want;
  } rows[] = {
      {"SLASH YES", "SLASH YES\r\n", '/'},
      {"SLASH NO", "SLASH NO\r\n", '-'},
      {"SLASH NO after SLASH YES", "SLASH YES\r\nSLASH NO\r\n", '/'},
      {"slash=yes", "slash=yes\r\n", '/'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    vask::Run run = box.MakeRun({});
    EXPECT_EQ(ReadWith(box, run, row.config), Sandbox::kReturned);
    EXPECT_EQ(run.settings.optionChar, row.want);
  }
}

TEST(ReadConfig, FlowPathsTakesDosOrHost) {
  struct Row {
    const char* name;
    const char* config;
    vask::FlowPaths want;
  } rows[] = {
      {"no FLOWPATHS", "RECOVER YES\r\n", vask::FlowPaths::kDos},
      {"FLOWPATHS=HOST", "FLOWPATHS=HOST\r\n", vask::FlowPaths::kHost},
      {"FLOWPATHS=host", "FLOWPATHS=host\r\n", vask::FlowPaths::kHost},
      {"FLOWPATHS=dos after HOST", "FLOWPATHS=HOST\r\nFLOWPATHS=dos\r\n", vask::FlowPaths::kDos},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    vask::Run run = box.MakeRun({});
    EXPECT_EQ(ReadWith(box, run, row.config), Sandbox::kReturned);
    EXPECT_EQ(run.settings.flowPaths, row.want);
  }
}

TEST(ReadConfig, TextValues) {
  struct Row {
    const char* name;
    const char* config;
    std::string Settings::*field;
    const char* want;
  } rows[] = {
      {"BACKEXT two letters", "BACKEXT=bk\r\n", &Settings::backupExt, ".BK"},
      {"BACKEXT three letters and digits", "BACKEXT=b1k\r\n", &Settings::backupExt, ".B1K"},
      {"BACKEXT one letter", "BACKEXT=k\r\n", &Settings::backupExt, ".K"},
      {"BACKEXT the last letter and the last digit", "BACKEXT=z9\r\n", &Settings::backupExt, ".Z9"},
      {"BACKEXT a flavour letter before other letters", "BACKEXT=hak\r\n", &Settings::backupExt,
       ".HAK"},
      {"FLAVOUR normal", "FLAVOUR=normal\r\n", &Settings::flavour, "f"},
      {"FLAVOUR hold", "FLAVOUR=hold\r\n", &Settings::flavour, "h"},
      {"FLAVOUR crash", "FLAVOUR=Crash\r\n", &Settings::flavour, "c"},
      {"FLAVOUR imm", "FLAVOUR=IMM\r\n", &Settings::flavour, "i"},
      {"FLAVOUR direct", "FLAVOUR=Direct\r\n", &Settings::flavour, "d"},
      {"FLAVOUR last wins", "FLAVOUR=hold\r\nFLAVOUR=crash\r\n", &Settings::flavour, "c"},
      {"OUTBOUND upper-cased, backslash removed", "outbound=d:\\fido\\out\\\r\n",
       &Settings::outboundDir, "D:\\FIDO\\OUT"},
      {"OUTBOUND without backslash", "OUTBOUND=D:\\FIDO\\OUT\r\n", &Settings::outboundDir,
       "D:\\FIDO\\OUT"},
      {"OUTBOUND drive root", "OUTBOUND=D:\\\r\n", &Settings::outboundDir, "D:"},
      {"INBOUND", "INBOUND=d:\\fido\\in\r\n", &Settings::inboundDir, "D:\\FIDO\\IN"},
      {"INBOUND leaves PROTINBOUND", "INBOUND=d:\\fido\\in\r\n", &Settings::protInboundDir,
       "d:\\bbs\\echo\\in"},
      {"PROTINBOUND", "PROTINBOUND=d:\\fido\\prot\\\r\n", &Settings::protInboundDir,
       "D:\\FIDO\\PROT"},
      {"PROTINBOUND leaves INBOUND", "PROTINBOUND=d:\\fido\\prot\r\n", &Settings::inboundDir,
       "d:\\bbs\\echo\\in"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    box.MakeDir("d/fido/out");
    box.MakeDir("d/fido/in");
    box.MakeDir("d/fido/prot");
    vask::Run run = box.MakeRun({});
    EXPECT_EQ(ReadWith(box, run, row.config), Sandbox::kReturned);
    EXPECT_EQ(run.settings.*row.field, row.want);
  }
}

// A path setting written as on Linux: {D} is drive D's host directory, {O}
// a host directory beside the drives. Read into the DOS form, upper-cased as
// the DOS form is; one that no drive holds is never taken.
TEST(ReadConfig, PathSettingsWrittenAsOnLinux) {
  struct Row {
    const char* name;
    const char* config;
    std::string Settings::*field;
    const char* want;
    int code;
  } rows[] = {
      {"OUTBOUND a host path", "OUTBOUND={D}/fido/out\r\n", &Settings::outboundDir, "D:\\FIDO\\OUT",
       Sandbox::kReturned},
      {"OUTBOUND a host path with a trailing /", "OUTBOUND={D}/fido/out/\r\n",
       &Settings::outboundDir, "D:\\FIDO\\OUT", Sandbox::kReturned},
      {"OUTBOUND d:/ with a trailing /", "OUTBOUND=d:/fido/out/\r\n", &Settings::outboundDir,
       "D:\\FIDO\\OUT", Sandbox::kReturned},
      {"OUTBOUND a host path to the drive itself", "OUTBOUND={D}\r\n", &Settings::outboundDir,
       "D:", Sandbox::kReturned},
      {"INBOUND a host path", "INBOUND={D}/fido/in\r\n", &Settings::inboundDir, "D:\\FIDO\\IN",
       Sandbox::kReturned},
      {"PROTINBOUND a host path", "PROTINBOUND={D}/fido/in\r\n", &Settings::protInboundDir,
       "D:\\FIDO\\IN", Sandbox::kReturned},
      {"LOG a host path", "LOG={D}/fido/vask.log\r\n", &Settings::logFile, "D:\\FIDO\\VASK.LOG",
       Sandbox::kReturned},
      {"LOG c:/", "LOG=c:/vask.log\r\n", &Settings::logFile, "C:\\VASK.LOG", Sandbox::kReturned},
      {"LOG no drive holds is none", "LOG={O}/vask.log\r\n", &Settings::logFile, "",
       Sandbox::kReturned},
      {"OUTBOUND no drive holds ends the run", "OUTBOUND={O}/out\r\n", &Settings::outboundDir,
       nullptr, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    box.MakeDir("d/fido/out");
    box.MakeDir("d/fido/in");
    box.MakeDir("o/out");
    std::string config = row.config;
    for (const auto& [mark, dir] : {std::pair{"{D}", box.Host("d")}, {"{O}", box.Host("o")}}) {
      if (const size_t at = config.find(mark); at != std::string::npos) {
        config.replace(at, 3, dir);
      }
    }
    vask::Run run = box.MakeRun({});
    EXPECT_EQ(ReadWith(box, run, config), row.code);
    if (row.want != nullptr) {
      EXPECT_EQ(run.settings.*row.field, row.want);
    } else {
      EXPECT_EQ(box.Output().rfind("Dir ", 0), 0u) << box.Output();
    }
  }
}

// The backups' search pattern follows BACKEXT.
TEST(ReadConfig, BackupPatternFollowsBackupExt) {
  struct Row {
    const char* name;
    const char* config;
    const char* want;
  } rows[] = {
      {"BACKEXT two letters: pattern", "BACKEXT=bk\r\n", "\\????????.BK"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    vask::Run run = box.MakeRun({});
    EXPECT_EQ(ReadWith(box, run, row.config), Sandbox::kReturned);
    // Eight question marks fit the eight hex digits of an outbound name, so a backup such as
    // 01590043.BK matches.
    EXPECT_EQ(BackupPattern(run.settings), row.want);
  }
}

// Parts left out of an address are taken from the own address as it stands at that line: after
// 3:1/2, a line with 345/67 gives 3:345/67 and a line with 9 gives 3:1/9. Order therefore matters
// between ADDRESS lines. The point is dropped, and the zone is copied to defaultZone. Negative
// numbers down to -32768 are accepted here, unlike in the target address of the command line.
TEST(ReadConfig, OwnAddress) {
  struct Row {
    const char* name;
    const char* config;
    FidoAddress want;
    int16_t wantZone;
  } rows[] = {
      {"full address, point dropped", "ADDRESS=2:345/67.8\r\n", {2, 345, 67, 0}, 2},
      {"other zone becomes the default zone", "ADDRESS=3:1/2\r\n", {3, 1, 2, 0}, 3},
      {"net and node keep the zone", "ADDRESS=3:1/2\r\nADDRESS=345/67\r\n", {3, 345, 67, 0}, 3},
      {"blank after the equals sign", "ADDRESS= 2:345/67\r\n", {2, 345, 67, 0}, 2},
      {"node only", "ADDRESS=3:1/2\r\nADDRESS=9\r\n", {3, 1, 9, 0}, 3},
      {"the 16-bit bounds", "ADDRESS=2:-32768/32767\r\n", {2, -32768, 32767, 0}, 2},
      {"hex within the bounds", "ADDRESS=2:$7FFF/-$8000\r\n", {2, 32767, -32768, 0}, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    vask::Run run = box.MakeRun({});
    EXPECT_EQ(ReadWith(box, run, row.config), Sandbox::kReturned);
    // SameAddress yields just true or false, so the address found is added to the failure message
    // as text.
    EXPECT_TRUE(SameAddress(run.currentAddress, row.want)) << AddressTextOf(run.currentAddress);
    EXPECT_EQ(run.settings.defaultZone, row.wantZone);
  }
}

TEST(ReadConfig, LinesThatEndTheRun) {
  struct Row {
    const char* name;
    const char* config;
    int code;
    const char* output;
  } rows[] = {
      {"address with a trailing blank", "ADDRESS=2:345/67 \r\n", 15,
       "Incorrect address 2:345/67 \r\n"},
      {"address x is upper-cased", "ADDRESS=x\r\n", 15, "Incorrect address X\r\n"},
      {"address /x loses its slash", "ADDRESS=/x\r\n", 15, "Incorrect address X\r\n"},
      {"address empty", "ADDRESS=\r\n", 15, "Incorrect address \r\n"},
      {"missing outbound", "OUTBOUND=c:\\nope\\\r\n", 10, "Dir C:\\NOPE not found\r\n"},
      {"missing inbound", "INBOUND=c:\\nope\r\n", 10, "Dir C:\\NOPE not found\r\n"},
      {"missing protected inbound", "PROTINBOUND=c:\\nope\r\n", 10, "Dir C:\\NOPE not found\r\n"},
      {"outbound on an unmapped drive", "OUTBOUND=x:\\out\r\n", 10, "Dir X:\\OUT not found\r\n"},
      {"blank line", "RECOVER YES\r\n \r\n", 5, "Unknown keyword  \r\n"},
      {"comment after blanks", "  ; note\r\n", 5, "Unknown keyword   ; NOTE\r\n"},
      {"UNKNOWN", "unknown=1\r\n", 5, "Unknown keyword UNKNOWN=1\r\n"},
      {"keyword not in the first column", " RECOVER YES\r\n", 5,
       "Unknown keyword  RECOVER YES\r\n"},
      {"keyword without its equals sign", "FLAVOUR hold\r\n", 5,
       "Unknown keyword FLAVOUR HOLD\r\n"},
      {"misspelt keyword", "usebsy yes\r\nrecovr yes\r\n", 5, "Unknown keyword RECOVR YES\r\n"},
      {"first failing line wins", "ADDRESS=x\r\nFOO\r\n", 15, "Incorrect address X\r\n"},
      {"outbound naming a plain file", "OUTBOUND=c:\\work\\vask.cfg\r\n", 10,
       "Dir C:\\WORK\\VASK.CFG not found\r\n"},
      // Values that become parts of file names take only what is meant.
      {"FLAVOUR a letter", "FLAVOUR=c\r\n", 5, "Unknown keyword FLAVOUR=C\r\n"},
      {"FLAVOUR other name", "FLAVOUR=dir\r\n", 5, "Unknown keyword FLAVOUR=DIR\r\n"},
      {"FLAVOUR the direct letter", "FLAVOUR=d\r\n", 5, "Unknown keyword FLAVOUR=D\r\n"},
      {"FLAVOUR with a trailing blank", "FLAVOUR=hold \r\n", 5,
       "Unknown keyword FLAVOUR=HOLD \r\n"},
      {"FLAVOUR leading out of the outbound", "FLAVOUR=\\..\\..\\..\\ETC\\X\r\n", 5,
       "Unknown keyword FLAVOUR=\\..\\..\\..\\ETC\\X\r\n"},
      {"FLAVOUR empty", "FLAVOUR=\r\n", 5, "Unknown keyword FLAVOUR=\r\n"},
      {"BACKEXT longer than three", "BACKEXT=backup\r\n", 5, "Unknown keyword BACKEXT=BACKUP\r\n"},
      {"BACKEXT empty", "BACKEXT=\r\n", 5, "Unknown keyword BACKEXT=\r\n"},
      {"BACKEXT with a blank", "BACKEXT= b\r\n", 5, "Unknown keyword BACKEXT= B\r\n"},
      {"BACKEXT with a separator", "BACKEXT=a\\b\r\n", 5, "Unknown keyword BACKEXT=A\\B\r\n"},
      {"BACKEXT with a wildcard", "BACKEXT=b?k\r\n", 5, "Unknown keyword BACKEXT=B?K\r\n"},
      {"BACKEXT the busy flag", "BACKEXT=bsy\r\n", 5, "Unknown keyword BACKEXT=BSY\r\n"},
      {"BACKEXT the call flag", "BACKEXT=csy\r\n", 5, "Unknown keyword BACKEXT=CSY\r\n"},
      {"BACKEXT the hold flag", "BACKEXT=hld\r\n", 5, "Unknown keyword BACKEXT=HLD\r\n"},
      {"BACKEXT the try file", "BACKEXT=try\r\n", 5, "Unknown keyword BACKEXT=TRY\r\n"},
      {"BACKEXT the request", "BACKEXT=req\r\n", 5, "Unknown keyword BACKEXT=REQ\r\n"},
      {"BACKEXT the failed-transfer file", "BACKEXT=z\r\n", 5, "Unknown keyword BACKEXT=Z\r\n"},
      {"BACKEXT the temporary flag", "BACKEXT=$$$\r\n", 5, "Unknown keyword BACKEXT=$$$\r\n"},
      {"BACKEXT a packet", "BACKEXT=pkt\r\n", 5, "Unknown keyword BACKEXT=PKT\r\n"},
      {"BACKEXT a normal flow file", "BACKEXT=flo\r\n", 5, "Unknown keyword BACKEXT=FLO\r\n"},
      {"BACKEXT a crash flow file", "BACKEXT=clo\r\n", 5, "Unknown keyword BACKEXT=CLO\r\n"},
      {"BACKEXT a hold flow file", "BACKEXT=hlo\r\n", 5, "Unknown keyword BACKEXT=HLO\r\n"},
      {"BACKEXT an immediate flow file", "BACKEXT=ilo\r\n", 5, "Unknown keyword BACKEXT=ILO\r\n"},
      {"BACKEXT a direct flow file", "BACKEXT=dlo\r\n", 5, "Unknown keyword BACKEXT=DLO\r\n"},
      {"BACKEXT normal netmail", "BACKEXT=out\r\n", 5, "Unknown keyword BACKEXT=OUT\r\n"},
      {"BACKEXT crash netmail", "BACKEXT=cut\r\n", 5, "Unknown keyword BACKEXT=CUT\r\n"},
      {"BACKEXT hold netmail", "BACKEXT=hut\r\n", 5, "Unknown keyword BACKEXT=HUT\r\n"},
      {"BACKEXT immediate netmail", "BACKEXT=iut\r\n", 5, "Unknown keyword BACKEXT=IUT\r\n"},
      {"BACKEXT direct netmail", "BACKEXT=dut\r\n", 5, "Unknown keyword BACKEXT=DUT\r\n"},
      {"FLOWPATHS another value", "FLOWPATHS=unix\r\n", 5, "Unknown keyword FLOWPATHS=UNIX\r\n"},
      {"FLOWPATHS empty", "FLOWPATHS=\r\n", 5, "Unknown keyword FLOWPATHS=\r\n"},
      {"net above 32767", "ADDRESS=2:32768/1\r\n", 15, "Incorrect address 2:32768/1\r\n"},
      {"node that would wrap to 10", "ADDRESS=2:5020/65546\r\n", 15,
       "Incorrect address 2:5020/65546\r\n"},
      {"zone below -32768", "ADDRESS=-32769:1/1\r\n", 15, "Incorrect address -32769:1/1\r\n"},
      {"hex point above 32767", "ADDRESS=2:1/1.$10000\r\n", 15,
       "Incorrect address 2:1/1.$10000\r\n"},
      {"a Ctrl-Z with text after it is data", "RECOVER YES\r\n\x1Aunknown\r\n", 5,
       "Unknown keyword \x1AUNKNOWN\r\n"},
      {"a keyword line after LF line ends", "RECOVER YES\nBOGUS\n", 5, "Unknown keyword BOGUS\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    vask::Run run = box.MakeRun({});
    EXPECT_EQ(ReadWith(box, run, row.config), row.code);
    EXPECT_EQ(box.Output(), row.output);
    EXPECT_FALSE(run.workFile.IsOpen());
  }
}

// The address row is built to end exactly at the cut: 8 characters of ADDRESS=, 239 blanks and the
// 8 of 2:345/67 make 255. The word tail starts at character 256; if it were read, the address
// would be wrong and the code 15.
TEST(ReadConfig, LongLines) {
  // With "; " in front the line becomes two characters longer than kMaxLine, which the reader
  // reports as an error even though it is a comment.
  const std::string oneMegabyte(platform::TextFile::kMaxLine, 'x');
  // Blanks before a number are skipped, so only the cut keeps "tail" out of the address.
  const std::string address = std::string(255 - 8 - 8, ' ') + "2:345/67";
  struct Row {
    const char* name;
    // Held as std::string because the rows are put together at run time; a const char* would point
    // into a temporary that is gone after its row is built.
    std::string config;
    int code;
    std::string output;
  } rows[] = {
      {"a keyword line is read as its first 255 characters", "ADDRESS=" + address + "tail\r\n",
       Sandbox::kReturned, ""},
      {"a line of 1 MB is a read error", "; " + oneMegabyte + "\r\nADDRESS=x\r\n", 10,
       "Oops - disk error while reading config.\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    vask::Run run = box.MakeRun({});
    // In the second row 10 rather than 15 shows that reading stopped at the long line and didn't
    // reach ADDRESS=x.
    EXPECT_EQ(ReadWith(box, run, row.config), row.code);
    EXPECT_EQ(box.Output(), row.output);
  }
}

// Settings change line by line and nothing is rolled back. The two lines before BOGUS have worked,
// and the XENIA line after it isn't reached.
TEST(ReadConfig, LinesBeforeAFailureHaveTakenEffect) {
  Sandbox box;
  vask::Run run = box.MakeRun({});
  EXPECT_EQ(ReadWith(box, run, "RECOVER YES\r\nFLAVOUR=hold\r\nBOGUS\r\nXENIA YES\r\n"), 5);
  EXPECT_TRUE(run.settings.recover);
  EXPECT_EQ(run.settings.flavour, "h");
  EXPECT_FALSE(run.settings.xeniaMode);
}

TEST(ReadConfig, WhereTheFileIsFound) {
  struct Row {
    const char* name;
    const char* exe;  // sandbox-relative program file
    std::vector<std::pair<std::string, std::string>> files;
    bool wantRecover;
    // The two switches tell which file was read, as each file in a row with several sets a
    // different one.
    bool wantXenia;
  } rows[] = {
      {"no file anywhere: defaults", "c/bin/vask2", {}, false, false},
      {"current directory", "c/bin/vask2", {{"c/work/vask.cfg", "RECOVER YES\r\n"}}, true, false},
      {"beside the program", "c/bin/vask2", {{"c/bin/vask.cfg", "XENIA YES\r\n"}}, false, true},
      {"current directory wins",
       "c/bin/vask2",
       {{"c/work/vask.cfg", "RECOVER YES\r\n"}, {"c/bin/vask.cfg", "XENIA YES\r\n"}},
       true,
       false},
      {"name found in any case",
       "c/bin/vask2",
       {{"c/work/VASK.CFG", "RECOVER YES\r\n"}},
       true,
       false},
      {"program vask.exe reads vas.cfg",
       "c/bin/vask.exe",
       {{"c/work/vask.cfg", "XENIA YES\r\n"}, {"c/work/vas.cfg", "RECOVER YES\r\n"}},
       true,
       false},
      {"one-character program name reads .cfg",
       "c/bin/v",
       {{"c/work/.cfg", "RECOVER YES\r\n"}},
       true,
       false},
      {"program on drive D",
       "d/tools/vask2",
       {{"d/tools/vask.cfg", "RECOVER YES\r\n"}},
       true,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Takes the current directory and the program file, the two things the search starts from.
    Sandbox box("c/work", row.exe);
    for (const auto& [path, content] : row.files) box.WriteFile(path, content);
    vask::Run run = box.MakeRun({});
    EXPECT_EQ(box.RunStep([&] { ReadConfig(run); }), Sandbox::kReturned);
    EXPECT_EQ(run.settings.recover, row.wantRecover);
    EXPECT_EQ(run.settings.xeniaMode, row.wantXenia);
    // Having no configuration file isn't an error: the defaults stay and nothing is printed.
    EXPECT_EQ(box.Output(), "");
  }
}

// What each place of the lookup held, as a row writes it: "none none read".
std::string Findings(const ConfigLookup& lookup) {
  std::string text;
  for (const ConfigStep& step : lookup.steps) {
    if (!text.empty()) text += ' ';
    switch (step.finding) {
      case ConfigFinding::kNotLooked:
        text += "not-looked";
        break;
      case ConfigFinding::kAbsent:
        text += "none";
        break;
      case ConfigFinding::kNoDrive:
        text += "no-drive";
        break;
      case ConfigFinding::kRead:
        text += "read";
        break;
    }
  }
  return text;
}

// After the current directory and the program's: the system's file, unless
// VASK_CONFIG names the one file to read.
TEST(ReadConfig, SystemFileAndTheFileVaskConfigNames) {
  struct Row {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::optional<std::string> named;  // sandbox-relative VASK_CONFIG
    const char* system;                // sandbox-relative system file; "" for none
    int wantCode;
    bool wantRecover;
    bool wantXenia;
    const char* wantLookup;  // what each place held, in the order looked at
  } rows[] = {
      {"the system's file when there is no other",
       {{"c/etc/vask2/vask.cfg", "RECOVER YES\r\n"}},
       std::nullopt,
       "c/etc/vask2/vask.cfg",
       Sandbox::kReturned,
       true,
       false,
       "none none read"},
      {"the current directory's wins",
       {{"c/etc/vask2/vask.cfg", "RECOVER YES\r\n"}, {"c/work/vask.cfg", "XENIA YES\r\n"}},
       std::nullopt,
       "c/etc/vask2/vask.cfg",
       Sandbox::kReturned,
       false,
       true,
       "read not-looked not-looked"},
      {"the one beside the program wins",
       {{"c/etc/vask2/vask.cfg", "RECOVER YES\r\n"}, {"c/bin/vask.cfg", "XENIA YES\r\n"}},
       std::nullopt,
       "c/etc/vask2/vask.cfg",
       Sandbox::kReturned,
       false,
       true,
       "none read not-looked"},
      {"a system file that no drive holds is not read",
       {{"etc/vask2/vask.cfg", "RECOVER YES\r\n"}},
       std::nullopt,
       "etc/vask2/vask.cfg",
       Sandbox::kReturned,
       false,
       false,
       "none none no-drive"},
      {"a missing system file: defaults",
       {},
       std::nullopt,
       "c/etc/vask2/vask.cfg",
       Sandbox::kReturned,
       false,
       false,
       "none none none"},
      {"VASK_CONFIG: only that file",
       {{"c/work/vask.cfg", "RECOVER YES\r\n"}, {"d/node/other.cfg", "XENIA YES\r\n"}},
       "d/node/other.cfg",
       "",
       Sandbox::kReturned,
       false,
       true,
       "read"},
      {"VASK_CONFIG naming a missing file",
       {{"c/work/vask.cfg", "RECOVER YES\r\n"}},
       "d/node/other.cfg",
       "",
       10,
       false,
       false,
       "none"},
      {"VASK_CONFIG naming a file no drive holds",
       {{"elsewhere.cfg", "RECOVER YES\r\n"}},
       "elsewhere.cfg",
       "",
       10,
       false,
       false,
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    for (const auto& [path, content] : row.files) box.WriteFile(path, content);
    platform::Environment env{"C=" + box.Host("c") + ";D=" + box.Host("d"), box.Host("c/work"),
                              box.Host("c/bin/vask2")};
    if (row.named) env.namedConfig = box.Host(*row.named);
    if (*row.system != '\0') env.systemConfig = box.Host(row.system);
    platform::Start(env);
    vask::Run run = box.MakeRun({});
    EXPECT_EQ(box.RunStep([&] { ReadConfig(run); }), row.wantCode);
    EXPECT_EQ(run.settings.recover, row.wantRecover);
    EXPECT_EQ(run.settings.xeniaMode, row.wantXenia);
    EXPECT_EQ(Findings(run.configLookup), row.wantLookup);
    EXPECT_EQ(box.Output(),
              row.wantCode == 10 ? "Oops - disk error while reading config.\r\n" : "");
  }
}

// The one file that may be a link, wherever it leads; an entry that leads to
// no plain file that can be read is the disk error, never the defaults.
TEST(ReadConfig, WhatTheEntryOfTheNameLeadsTo) {
  enum class Make {
    kLinkToOutside,
    kLinkChain,
    kDanglingLink,
    kLinkToDir,
    kLinkToFifo,
    kDir,
    kFifo
  };
  const struct {
    const char* name;
    Make make;
    int code;
  } rows[] = {
      {"a link to a file outside the drives is read", Make::kLinkToOutside, Sandbox::kReturned},
      {"links after links are followed", Make::kLinkChain, Sandbox::kReturned},
      {"a link that leads nowhere", Make::kDanglingLink, 10},
      {"a link to a directory", Make::kLinkToDir, 10},
      {"a link to a FIFO outside the drives, never opened", Make::kLinkToFifo, 10},
      {"a directory of the name", Make::kDir, 10},
      {"a FIFO of the name, never opened", Make::kFifo, 10},
  };
  namespace fs = std::filesystem;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box;
    box.WriteFile("etc/vask.cfg", "RECOVER YES\r\n");
    const std::string entry = box.Host("c/work/vask.cfg");
    switch (row.make) {
      case Make::kLinkToOutside:
        fs::create_symlink(box.Host("etc/vask.cfg"), entry);
        break;
      case Make::kLinkChain:
        fs::create_symlink(box.Host("etc/vask.cfg"), box.Host("d/hop.cfg"));
        fs::create_symlink("../../d/hop.cfg", entry);
        break;
      case Make::kDanglingLink:
        fs::create_symlink(box.Host("etc/gone.cfg"), entry);
        break;
      case Make::kLinkToDir:
        fs::create_symlink(box.Host("etc"), entry);
        break;
      case Make::kLinkToFifo:
        ASSERT_EQ(mkfifo(box.Host("etc/pipe").c_str(), 0600), 0);
        fs::create_symlink(box.Host("etc/pipe"), entry);
        break;
      case Make::kDir:
        box.MakeDir("c/work/vask.cfg");
        break;
      case Make::kFifo:
        ASSERT_EQ(mkfifo(entry.c_str(), 0600), 0);
        break;
    }
    vask::Run run = box.MakeRun({});
    EXPECT_EQ(box.RunStep([&] { ReadConfig(run); }), row.code);
    EXPECT_EQ(run.settings.recover, row.code == Sandbox::kReturned);
    EXPECT_EQ(box.Output(), row.code == 10 ? "Oops - disk error while reading config.\r\n" : "");
    EXPECT_FALSE(run.workFile.IsOpen());
  }
}

std::string UserName(uid_t uid) {
  const struct passwd* entry = getpwuid(uid);
  return entry != nullptr ? entry->pw_name : std::to_string(uid);
}

// Not one line of a refused file counts: the log it names is never opened.
constexpr char kPlanted[] = "RECOVER YES\r\nLOG=C:\\planted.log\r\n";

// What `mode` on a file of `owner` makes of ReadConfig: refused, or read.
void ExpectJudged(uid_t owner, mode_t mode, bool refused, bool throughLink) {
  Sandbox box;
  const std::string file = throughLink ? "etc/vask.cfg" : "c/work/vask.cfg";
  box.WriteFile(file, kPlanted);
  if (throughLink) std::filesystem::create_symlink(box.Host(file), box.Host("c/work/vask.cfg"));
  ASSERT_EQ(chmod(box.Host(file).c_str(), mode), 0);
  if (owner != geteuid()) {
    ASSERT_EQ(chown(box.Host(file).c_str(), owner, -1), 0);
  }
  vask::Run run = box.MakeRun({});
  const int code = box.RunStep([&] { ReadConfig(run); });
  char modeText[8];
  std::snprintf(modeText, sizeof modeText, "%04o", static_cast<unsigned>(mode));
  const std::string host = std::filesystem::canonical(box.Host(file)).string();
  EXPECT_EQ(code, refused ? 5 : Sandbox::kReturned);
  EXPECT_EQ(box.Output(), refused ? "Config file " + host + " refused: owner " + UserName(owner) +
                                        ", mode " + modeText +
                                        "; chown root, chmod go-w, or name another with "
                                        "VASK_CONFIG=\r\n"
                                  : "");
  EXPECT_EQ(run.settings.recover, !refused);
  EXPECT_FALSE(box.Exists("c/planted.log"));
  EXPECT_FALSE(run.workFile.IsOpen());
}

// Another user's hand in the file would be a hand in what the run does; a
// user may share a file with the group, root with nobody.
TEST(ReadConfig, AFileThatAnotherUserCouldWriteIsRefusedByItsMode) {
  const bool root = geteuid() == 0;
  const struct {
    const char* name;
    mode_t mode;
    bool refused;
  } rows[] = {
      {"owner's alone", 0600, false},
      {"owner writes, all read", 0644, false},
      {"read-only for all", 0444, false},
      {"the group may write", 0664, root},
      {"only the group may write", 0620, root},
      {"others may write", 0646, true},
      {"all may write", 0666, true},
  };
  for (const auto& row : rows) {
    for (const bool link : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (link ? ", through a link" : ""));
      ExpectJudged(geteuid(), row.mode, row.refused, link);
    }
  }
}

// A file of root's that others may not write is the system's: whoever runs takes it, as here
// /etc/passwd, whose first line no keyword starts, so that the run ends there as read.
TEST(ReadConfig, AFileOfRootsIsReadByEveryUser) {
  const std::string system = "/etc/passwd";
  struct stat info {};
  if (stat(system.c_str(), &info) != 0 || info.st_uid != 0 || (info.st_mode & 022) != 0) {
    GTEST_SKIP() << system << " is not a file of root's that only root may write";
  }
  std::ifstream in(system);
  std::string first;
  ASSERT_TRUE(std::getline(in, first));
  for (char& c : first) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Sandbox box;
  std::filesystem::create_symlink(system, box.Host("c/work/vask.cfg"));
  vask::Run run = box.MakeRun({});
  EXPECT_EQ(box.RunStep([&] { ReadConfig(run); }), 5);
  EXPECT_EQ(box.Output(), "Unknown keyword " + first + "\r\n");
  EXPECT_FALSE(run.workFile.IsOpen());
}

TEST(ReadConfig, AFileOfAnotherOwnerIsRefusedWhenRootRuns) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "giving a file to another owner needs root";
  }
  const struct {
    const char* name;
    uid_t owner;
    mode_t mode;
    bool refused;
  } rows[] = {
      {"root's own", 0, 0644, false},
      {"nobody's", 65534, 0644, true},
      {"nobody's, read-only", 65534, 0444, true},
      {"a system account's", 1, 0600, true},
  };
  for (const auto& row : rows) {
    for (const bool link : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (link ? ", through a link" : ""));
      ExpectJudged(row.owner, row.mode, row.refused, link);
    }
  }
}

}  // namespace
}  // namespace vask
