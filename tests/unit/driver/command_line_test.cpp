// The command line: command words, options, file counts, the target address, and the usage text.
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "address/address_text.h"
#include "sandbox.h"

namespace vask {
namespace {

using testing::Sandbox;

const char kUsage[] =
    "Usage: Vask send|freq [-flavour] file {file} address\r\n"
    "       Vask rest|back|help\r\n"
    "       Vask kill [-flavour] [-n] [-r] address\r\n"
    "       Vask poll [-flavour] address\r\n"
    "       Vask hold hours address | unhold address\r\n"
    "       Vask list [-j] [address] | unlock [address]\r\n"
    "       Vask config [-j]\r\n"
    "\r\n"
    "Where: kill - delete ?lo or netmail (if -n used) or request (if -r).\r\n"
    "       rest - try to recover bad transmit requests.\r\n"
    "       back - create backup for requests, which wasn't made by Vask.\r\n"
    "       flavour = {c, d, f, h, i}\r\n"
    "       address - correct 4D fidonet address. You can use, of course,\r\n"
    "       short address, defaults from your address will be used.\r\n"
    "       files - filename(s) to send or freq, wildcards allowed, if if\r\n"
    "       prefixed by \"+\", then kill/sent status will be added.\r\n";

// The own address the rows parse against; every field differs from the targets'.
const FidoAddress kOwn{3, 100, 1, 0};

// What a successful parse leaves behind. Rows fill the members by position and let the rest take
// their defaults, so a new member belongs at the end.
struct Parsed {
  const char* word;  // the command's row
  // Arguments after the command word, less the options and less one for the address. ADDR has no
  // address but loses the one as well: one file gives 0, and a lone option gives 1 - 1 - 1 = -1.
  int32_t fileCount = 0;
  const char* addressText = "";  // "" for commands without a target
  // An option stores its capital letter, so a small f means that the default wasn't touched.
  const char* flavour = "f";
  bool flavourGiven = false;
  bool killNetmail = false;
  bool killRequest = false;
  // Turned off by -b.
  bool useBusy = true;
};

// One command line and its expected outcome. The option character is part of the row because it
// decides whether -c or /c is an option or a file name.
struct Row {
  const char* name;
  std::vector<std::string> args;
  std::optional<Parsed> want;  // nullopt: the usage text
  char optionChar = '-';
  int usageCode = 64;  // the exit code with the usage text: 0 only when help was asked for
};

void Check(const Row& row) {
  SCOPED_TRACE(row.name);
  Sandbox box;
  // Argument 0 is the program's own path, as in a real start, so a row lists just what the user
  // types.
  std::vector<std::string> all{"C:\\bin\\vask2"};
  all.insert(all.end(), row.args.begin(), row.args.end());
  vask::Run run(all);
  // Set by hand in place of a configuration file: the own address supplies missing address parts,
  // and the option character must be known before parsing starts.
  run.currentAddress = kOwn;
  run.settings.optionChar = row.optionChar;
  // Stays null if the parse ends the run.
  const CommandRow* command = nullptr;
  const int code = box.RunStep([&] { command = &ParseCommandLine(run); });
  if (!row.want) {
    EXPECT_EQ(code, row.usageCode);
    EXPECT_EQ(box.Output(), kUsage);
    return;
  }
  // ASSERT rather than EXPECT, because it leaves Check before the null command could be used.
  ASSERT_EQ(code, Sandbox::kReturned) << box.Output();
  const Parsed& w = *row.want;
  const RunState& st = run.state;
  EXPECT_EQ(command->word, w.word);
  // The index of the first argument behind the command word; parsing must leave it there for the
  // command's own pass over the arguments.
  EXPECT_EQ(st.argIndex, 2);
  EXPECT_EQ(st.fileCount, w.fileCount);
  EXPECT_EQ(run.addressText, w.addressText);
  EXPECT_EQ(run.settings.flavour, w.flavour);
  EXPECT_EQ(st.flavourGiven, w.flavourGiven);
  EXPECT_EQ(st.killNetmail, w.killNetmail);
  EXPECT_EQ(st.killRequest, w.killRequest);
  EXPECT_EQ(run.settings.useBusy, w.useBusy);
  EXPECT_EQ(box.Output(), "");
}

TEST(ParseCommandLine, ValidLines) {
  const Row rows[] = {
      {"poll", {"poll", "2:345/67"}, Parsed{"POLL", 0, "2:345/67.0"}},
      {"Poll mixed case", {"Poll", "2:345/67"}, Parsed{"POLL", 0, "2:345/67.0"}},
      {"POLL", {"POLL", "2:345/67"}, Parsed{"POLL", 0, "2:345/67.0"}},
      {"abbreviated: node only", {"poll", "67"}, Parsed{"POLL", 0, "3:100/67.0"}},
      {"abbreviated: net/node", {"poll", "345/67"}, Parsed{"POLL", 0, "3:345/67.0"}},
      {"abbreviated: point only", {"poll", ".5"}, Parsed{"POLL", 0, "3:100/1.5"}},
      {"leading slash in the address", {"poll", "/67"}, Parsed{"POLL", 0, "3:100/67.0"}},
      {"every field at 32767",
       {"poll", "32767:32767/32767.32767"},
       Parsed{"POLL", 0, "32767:32767/32767.32767"}},
      {"hex at 32767", {"poll", "2:$7FFF/1"}, Parsed{"POLL", 0, "2:32767/1.0"}},
      {"binkd's @domain names the same node",
       {"poll", "2:345/67@fidonet"},
       Parsed{"POLL", 0, "2:345/67.0"}},
      {"a short address with a domain", {"list", "67@fidonet"}, Parsed{"LIST", 0, "3:100/67.0"}},
      {"a domain of nine", {"poll", "67@fidonet12"}, std::nullopt},
      {"zone and net without a node", {"poll", "2:5020"}, std::nullopt},
      {"flavour option", {"poll", "-c", "2:345/67"}, Parsed{"POLL", 0, "2:345/67.0", "C", true}},
      {"direct flavour", {"poll", "-d", "2:345/67"}, Parsed{"POLL", 0, "2:345/67.0", "D", true}},
      {"direct flavour of a request",
       {"freq", "-D", "a.zip", "67"},
       Parsed{"FREQ", 1, "3:100/67.0", "D", true}},
      {"kill -r -d",
       {"kill", "-r", "-d", "67"},
       Parsed{"KILL", 0, "3:100/67.0", "D", true, false, true}},
      {"long option word",
       {"poll", "-crash", "2:345/67"},
       Parsed{"POLL", 0, "2:345/67.0", "C", true}},
      {"last flavour counts",
       {"poll", "-h", "-I", "67"},
       Parsed{"POLL", 0, "3:100/67.0", "I", true}},
      {"kill -normal is N, not a flavour",
       {"kill", "-normal", "2:345/67"},
       Parsed{"KILL", 0, "2:345/67.0", "f", false, true}},
      {"kill -n -r",
       {"kill", "-n", "-r", "67"},
       Parsed{"KILL", 0, "3:100/67.0", "f", false, true, true}},
      {"kill -R -h",
       {"KILL", "-R", "-h", "67"},
       Parsed{"KILL", 0, "3:100/67.0", "H", true, false, true}},
      {"send -b",
       {"send", "-b", "a.txt", "2:345/67"},
       Parsed{"SEND", 1, "2:345/67.0", "f", false, false, false, false}},
      {"send two files", {"send", "a.txt", "b.txt", "67"}, Parsed{"SEND", 2, "3:100/67.0"}},
      {"options between files",
       {"send", "a.txt", "-f", "b.txt", "67"},
       Parsed{"SEND", 2, "3:100/67.0", "F", true}},
      {"freq counts passwords as files",
       {"freq", "file", "!pw", "67"},
       Parsed{"FREQ", 2, "3:100/67.0"}},
      {"rest", {"rest"}, Parsed{"REST"}},
      {"back", {"Back"}, Parsed{"BACK"}},
      {"addr with one file", {"addr", "x.flo"}, Parsed{"ADDR", 0}},
      {"addr with options", {"addr", "-c", "x.flo", "y.flo"}, Parsed{"ADDR", 1, "", "C", true}},
      {"addr with only an option", {"addr", "-n"}, Parsed{"ADDR", -1, "", "f", false, true}},
      {"slash: /c is the option",
       {"send", "/c", "a.txt", "67"},
       Parsed{"SEND", 1, "3:100/67.0", "C", true},
       '/'},
      {"slash: -c is a file", {"send", "-c", "a.txt", "67"}, Parsed{"SEND", 2, "3:100/67.0"}, '/'},
  };
  for (const Row& row : rows) Check(row);
}

TEST(ParseCommandLine, LinesThatShowTheUsage) {
  const Row rows[] = {
      {"longer word", {"FREQS", "a", "2:345/67"}, std::nullopt},
      {"empty word", {"", "2:345/67"}, std::nullopt},
      {"rest with an argument", {"rest", "x"}, std::nullopt},
      {"back with an option", {"back", "-c"}, std::nullopt},
      {"addr alone", {"addr"}, std::nullopt},
      {"poll alone", {"poll"}, std::nullopt},
      {"option after the address", {"poll", "2:345/67", "-c"}, std::nullopt},
      {"poll with a file", {"poll", "x.txt", "2:345/67"}, std::nullopt},
      {"kill with a file", {"kill", "x.txt", "2:345/67"}, std::nullopt},
      {"freq without a file", {"freq", "2:345/67"}, std::nullopt},
      {"send without a file", {"send", "2:345/67"}, std::nullopt},
      {"send with only options", {"send", "-b", "-c", "2:345/67"}, std::nullopt},
      {"unknown option letter", {"send", "-x", "a.txt", "2:345/67"}, std::nullopt},
      {"unknown option in addr", {"addr", "-q", "x.flo"}, std::nullopt},
      {"a flavour for hold", {"hold", "5", "-c", "67"}, std::nullopt},
      {"the direct flavour for unhold", {"unhold", "-d", "67"}, std::nullopt},
      {"-n for unhold", {"unhold", "-n", "67"}, std::nullopt},
      {"-b for unlock", {"unlock", "-b"}, std::nullopt},
      {"address with a trailing blank", {"poll", "2:345/67 "}, std::nullopt},
      {"address that is no address", {"poll", "x"}, std::nullopt},
      {"address that is an option", {"poll", "-c"}, std::nullopt},
      {"zone 0", {"poll", "0:1/2"}, std::nullopt},
      {"negative zone", {"poll", "-1:1/2"}, std::nullopt},
      {"negative net", {"poll", "2:-1/5"}, std::nullopt},
      {"net that wraps negative", {"poll", "2:32768/5"}, std::nullopt},
      {"net that would wrap to 0", {"poll", "2:65536/1"}, std::nullopt},
      {"node that would wrap to 4464", {"poll", "2:5020/70000"}, std::nullopt},
      {"node that would wrap to 10", {"poll", "2:5020/65546"}, std::nullopt},
      {"zone that would wrap to 2", {"poll", "65538:5020/10"}, std::nullopt},
      {"net that would wrap to 5020", {"poll", "2:70556/10"}, std::nullopt},
      {"point that would wrap to 1", {"poll", "2:5020/10.65537"}, std::nullopt},
      {"hex node above 32767", {"poll", "2:5020/$8000"}, std::nullopt},
      {"hex that would wrap to 10", {"poll", "2:5020/$1000A"}, std::nullopt},
      {"node only, above 32767", {"poll", "70000"}, std::nullopt},
      {"negative node", {"kill", "2:1/-5"}, std::nullopt},
      {"negative point", {"send", "a", "2:1/5.-1"}, std::nullopt},
      {"option character alone", {"poll", "-", "2:345/67"}, std::nullopt},
      {"option character alone in send", {"send", "-", "a", "2:345/67"}, std::nullopt},
      {"slash: -c counts as a file for poll", {"poll", "-c", "2:345/67"}, std::nullopt, '/'},
      {"slash: -c counts as a file for kill", {"kill", "-c", "67"}, std::nullopt, '/'},
      {"slash: an address starting with it", {"poll", "/67"}, std::nullopt, '/'},
  };
  for (const Row& row : rows) Check(row);
}

// Counts past 16 bits: the shell passes as many arguments as the files a wildcard found.
TEST(ParseCommandLine, CountsOfManyArguments) {
  // In 16 signed bits 40000 would turn negative, 65536 would become 0 and 70000 would become 4464.
  for (const int files : {40000, 65536, 70000}) {
    SCOPED_TRACE(files);
    Sandbox box;
    std::vector<std::string> all{"C:\\bin\\vask2", "freq"};
    all.insert(all.end(), static_cast<size_t>(files), "file");
    // Placed behind the files, so the option is found only if the scan gets past them.
    all.insert(all.end(), {"-c", "2:345/67"});
    vask::Run run(all);
    ASSERT_EQ(box.RunStep([&] { ParseCommandLine(run); }), Sandbox::kReturned);
    EXPECT_EQ(run.state.fileCount, files);
    EXPECT_EQ(run.settings.flavour, "C");
  }
}

// Help that was asked for ends with 0, while the same text after a mistake ends with 64. Help
// words count in first place alone: -h there is help, but after poll it is the hold flavour. /?
// works with either option character.
TEST(ParseCommandLine, HelpIsNoFailure) {
  const Row rows[] = {
      {"no arguments", {}, std::nullopt, '-', 0},
      {"help", {"help"}, std::nullopt, '-', 0},
      {"HELP with an address", {"HELP", "2:345/67"}, std::nullopt, '-', 0},
      {"-h", {"-h"}, std::nullopt, '-', 0},
      {"-H", {"-H"}, std::nullopt, '-', 0},
      {"--help", {"--help"}, std::nullopt, '-', 0},
      {"--HELP", {"--HELP"}, std::nullopt, '-', 0},
      {"-?", {"-?"}, std::nullopt, '-', 0},
      {"/?", {"/?"}, std::nullopt, '-', 0},
      {"/? with slash on", {"/?"}, std::nullopt, '/', 0},
      {"a help word that is not first", {"poll", "help"}, std::nullopt},
      {"--helpme is no help", {"--helpme"}, std::nullopt},
      {"--version after a command", {"poll", "--version"}, std::nullopt},
  };
  for (const Row& row : rows) Check(row);
}

// currentAddress goes in as the own address and comes out as the target, so a caller that still
// needs the own address must copy it beforehand.
TEST(ParseCommandLine, TargetTakesTheOwnAddressAsDefaults) {
  Sandbox box;
  vask::Run run({"C:\\bin\\vask2", "poll", "67"});
  run.currentAddress = {5, 77, 9, 0};
  ASSERT_EQ(box.RunStep([&] { ParseCommandLine(run); }), Sandbox::kReturned);
  EXPECT_TRUE(SameAddress(run.currentAddress, {5, 77, 67, 0}));
  EXPECT_EQ(run.addressText, "5:77/67.0");
}

}  // namespace
}  // namespace vask
