// The command word, options, file arguments and target address; the usage text.
#include "driver/command_line.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "address/address_text.h"
#include "commands/hold.h"
#include "driver/argument_reason.h"
#include "platform/host.h"
#include "run/end_run.h"
#include "run/exit_code.h"
#include "support/console.h"
#include "support/text.h"

namespace vask {

namespace {

void PrintUsage(const Run& run, ExitCode code) {
  static constexpr std::array<std::string_view, 16> kUsage = {
      "Usage: Vask send|freq [-flavour] file {file} address",
      "       Vask rest|back|help",
      "       Vask kill [-flavour] [-n] [-r] address",
      "       Vask poll [-flavour] address",
      "       Vask hold hours address | unhold address",
      "       Vask list [-j] [address] | unlock [address]",
      "       Vask config [-j]",
      "",
      "Where: kill - delete ?lo or netmail (if -n used) or request (if -r).",
      "       rest - try to recover bad transmit requests.",
      "       back - create backup for requests, which wasn't made by Vask.",
      "       flavour = {c, d, f, h, i}",
      "       address - correct 4D fidonet address. You can use, of course,",
      "       short address, defaults from your address will be used.",
      "       files - filename(s) to send or freq, wildcards allowed, if if",
      "       prefixed by \"+\", then kill/sent status will be added.",
  };
  if (run.state.listForm == ListForm::Json) {
    std::string text;
    for (std::string_view line : kUsage) text.append(line).append("\r\n");
    PrintLine(JsonEnd(text, code));
  } else {
    for (std::string_view line : kUsage) PrintLine(line);
  }
}

// The usage text, and the one line on standard error that says which argument is wrong.
[[noreturn]] void Refuse(Run& run, std::string_view argument, std::string_view why) {
  PrintUsage(run, ExitCode::WrongCommandLine);
  platform::WriteStderr(ReasonLine(argument, why));
  EndRun(run, ExitCode::WrongCommandLine, "");
}

// The word as the usage text writes it.
std::string LowerWord(std::string_view word) {
  std::string lower(word);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

void ShowUsage(Run& run, ExitCode code) {
  PrintUsage(run, code);
  EndRun(run, code, "");
}

bool AsksForVersion(const Run& run) {
  return run.ArgCount() == 1 && UpcaseText(run.args[1]) == "--VERSION";
}

namespace {

// The words with which people ask a program for help.
bool AsksForHelp(const std::string& word) {
  static constexpr std::array<std::string_view, 5> kHelpWords = {"HELP", "-H", "--HELP", "-?",
                                                                 "/?"};
  for (std::string_view help : kHelpWords) {
    if (word == help) return true;
  }
  return false;
}

// Outbound names have no digits for negative numbers, and zone 0 has no
// zone directory that could be decoded again.
bool TargetFitsOutbound(const FidoAddress& a) {
  return a.zone >= 1 && a.net >= 0 && a.node >= 0 && a.point >= 0;
}

void ParseTarget(Run& run, const std::string& text) {
  // binkd's own form names the same node: the domain picks no outbound here.
  std::string bare = text;
  if (DropDomain(bare) == DomainSuffix::Malformed) Refuse(run, text, kMalformedDomain);
  run.addressText = bare.substr(0, kMaxText);
  const std::string judged = run.addressText;
  // A number outside 0..32767 would name another node once cut to 16 bits.
  if (!ParseAddress(run.addressText, run.currentAddress, run.addressText,
                    FieldRange::NonNegative) ||
      !TargetFitsOutbound(run.currentAddress)) {
    Refuse(run, text, AddressFault(judged));
  }
}

// The letters each set takes; J is LIST's and CONFIG's only.
std::string_view LettersOf(OptionSet options) {
  switch (options) {
    case OptionSet::Transfer:
      return "CDFHINRB";
    case OptionSet::BusyOnly:
      return "B";
    case OptionSet::ListForm:
      return "J";
    case OptionSet::None:
      break;
  }
  return "";
}

void ApplyOption(Run& run, const std::string& given, const std::string& upper,
                 const CommandRow& command) {
  if (upper.size() < 2) Refuse(run, given, "an option needs a letter");
  if (LettersOf(command.options).find(upper[1]) == std::string_view::npos) {
    const std::string option{run.settings.optionChar, LowerWord(upper.substr(1, 1))[0]};
    Refuse(run, given,
           "option " + CaretNotation(option) + " is not taken by " + LowerWord(command.word));
  }
  switch (upper[1]) {
    case 'C':
    case 'D':
    case 'F':
    case 'H':
    case 'I':
      run.settings.flavour = std::string(1, upper[1]);
      run.state.flavourGiven = true;
      break;
    case 'N':
      run.state.killNetmail = true;
      break;
    case 'R':
      run.state.killRequest = true;
      break;
    case 'B':
      run.settings.useBusy = false;
      break;
    case 'J':
      run.state.listForm = ListForm::Json;
      break;
    default:
      break;
  }
}

// Every argument after the word that starts with the option character is an
// option; the others, the target too, are counted as files first.
void ApplyOptions(Run& run, const CommandRow& command) {
  const int n = run.ArgCount();
  run.state.fileCount = n - 2;
  for (int i = 2; i <= n; ++i) {
    std::string upper = UpcaseText(run.args[i]);
    if (FirstChar(upper) != run.settings.optionChar) continue;
    --run.state.fileCount;
    ApplyOption(run, run.args[i], upper, command);
  }
}

bool TakesFiles(ArgumentShape shape) {
  return shape == ArgumentShape::FilesAndTarget || shape == ArgumentShape::RequestsAndTarget;
}

bool TakesTarget(ArgumentShape shape) {
  return shape == ArgumentShape::Target || shape == ArgumentShape::HoursAndTarget ||
         TakesFiles(shape);
}

// The arguments after the word that are no options.
std::vector<const std::string*> PlainArguments(const Run& run) {
  std::vector<const std::string*> plain;
  for (int i = 2; i <= run.ArgCount(); ++i) {
    if (FirstChar(run.args[i]) != run.settings.optionChar) plain.push_back(&run.args[i]);
  }
  return plain;
}

void CheckFileCount(Run& run, const CommandRow& command) {
  const ArgumentShape shape = command.arguments;
  const int32_t files = run.state.fileCount;
  const std::string word = LowerWord(command.word);
  if (files == 0 && TakesFiles(shape)) Refuse(run, word, "needs a file before the address");
  if (files != 0 && shape == ArgumentShape::Target) {
    Refuse(run, *PlainArguments(run).front(), word + " takes only options and an address");
  }
  // HOLD: the hours and the target, nothing else.
  if (shape == ArgumentShape::HoursAndTarget) {
    if (files == 0) Refuse(run, word, "needs hours before the address");
    const std::vector<const std::string*> plain = PlainArguments(run);
    if (files > 1) Refuse(run, *plain[1], "hold takes only hours and an address");
    const std::optional<int> hours = HoldHours(*plain.front());
    if (!hours) {
      Refuse(run, *plain.front(), "hours must be 1 to " + std::to_string(kMaxHoldHours));
    }
    run.state.holdHours = *hours;
  }
}

// LIST and UNLOCK: the whole outbound, or the one node named.
void ParseOptionalTarget(Run& run, const CommandRow& command) {
  ApplyOptions(run, command);
  const std::vector<const std::string*> plain = PlainArguments(run);
  if (plain.size() > 1) {
    Refuse(run, *plain[1], LowerWord(command.word) + " takes at most one address");
  }
  if (plain.size() == 1) {
    ParseTarget(run, *plain.front());
    run.state.scope = Scope::TargetNode;
  }
}

// A request is one line per argument; a line break in one would add lines.
void CheckRequestLines(Run& run) {
  for (int i = 2; i < run.ArgCount(); ++i) {
    if (!FitsOneLine(run.args[i])) {
      Refuse(run, run.args[i], "a request is one line: no CR, LF, Ctrl-Z or NUL in it");
    }
  }
}

// What a command word alone lacks.
std::string_view NeedsText(ArgumentShape shape) {
  switch (shape) {
    case ArgumentShape::Names:
      return "needs a file name";
    case ArgumentShape::FilesAndTarget:
    case ArgumentShape::RequestsAndTarget:
      return "needs a file and an address";
    case ArgumentShape::HoursAndTarget:
      return "needs hours and an address";
    case ArgumentShape::Target:
    case ArgumentShape::Nothing:
    case ArgumentShape::OptionalTarget:
    case ArgumentShape::OptionsOnly:
      break;
  }
  return "needs an address";
}

const CommandRow& CommandOf(Run& run) {
  std::string word;
  if (run.ArgCount() > 0) {
    word = UpcaseText(run.args[1]);
    run.state.argIndex = 2;
  }
  if (run.ArgCount() == 0 || AsksForHelp(word)) ShowUsage(run, ExitCode::Success);
  const CommandRow* row = FindCommand(word);
  // --version alone is answered before the configuration is read.
  if (word == "--VERSION" && run.ArgCount() > 1)
    Refuse(run, run.args[2], "--version takes no argument");
  if (row == nullptr) Refuse(run, run.args[1], "not a command");
  return *row;
}

}  // namespace

const CommandRow& ParseCommandLine(Run& run) {
  const CommandRow& command = CommandOf(run);
  const int n = run.ArgCount();
  const std::string word = LowerWord(command.word);
  if (command.arguments == ArgumentShape::Nothing) {
    if (n > 1) Refuse(run, run.args[2], word + " takes no argument");
    return command;
  }
  if (command.arguments == ArgumentShape::OptionalTarget) {
    ParseOptionalTarget(run, command);
    return command;
  }
  if (command.arguments == ArgumentShape::OptionsOnly) {
    ApplyOptions(run, command);
    const std::vector<const std::string*> plain = PlainArguments(run);
    if (!plain.empty()) Refuse(run, *plain.front(), word + " takes only options");
    return command;
  }
  if (n < 2) Refuse(run, word, NeedsText(command.arguments));
  if (TakesTarget(command.arguments)) ParseTarget(run, run.args.back());
  ApplyOptions(run, command);
  CheckFileCount(run, command);
  if (command.arguments == ArgumentShape::RequestsAndTarget) CheckRequestLines(run);
  return command;
}

bool AnswersInJson(const Run& run) {
  if (run.ArgCount() < 2) return false;
  const std::string word = UpcaseText(run.args[1]);
  if (word != "LIST" && word != "CONFIG") return false;
  for (int i = 2; i <= run.ArgCount(); ++i) {
    const std::string upper = UpcaseText(run.args[i]);
    // Before the configuration is read either option character may be the one.
    if (upper.size() >= 2 && (upper[0] == '-' || upper[0] == '/') && upper[1] == 'J') return true;
  }
  return false;
}

bool OnlyReports(const Run& run) {
  return run.ArgCount() >= 1 && UpcaseText(run.args[1]) == "CONFIG";
}

}  // namespace vask
