// Code page 866 as UTF-8: every byte of the page's upper half is its own character.
#include "platform/dos/cp866.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>

namespace vask::platform {
namespace {

// The page as a terminal shows it, row by row of eight; 0xFF is the no-break space.
constexpr std::array<const char*, 128> kUpperHalf = {
    "А", "Б", "В", "Г", "Д", "Е", "Ж", "З",       // 0x80
    "И", "Й", "К", "Л", "М", "Н", "О", "П",       // 0x88
    "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч",       // 0x90
    "Ш", "Щ", "Ъ", "Ы", "Ь", "Э", "Ю", "Я",       // 0x98
    "а", "б", "в", "г", "д", "е", "ж", "з",       // 0xA0
    "и", "й", "к", "л", "м", "н", "о", "п",       // 0xA8
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖",       // 0xB0
    "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",       // 0xB8
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟",       // 0xC0
    "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",       // 0xC8
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫",       // 0xD0
    "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",       // 0xD8
    "р", "с", "т", "у", "ф", "х", "ц", "ч",       // 0xE0
    "ш", "щ", "ъ", "ы", "ь", "э", "ю", "я",       // 0xE8
    "Ё", "ё", "Є", "є", "Ї", "ї", "Ў", "ў",       // 0xF0
    "°", "∙", "·", "√", "№", "¤", "■", "\u00A0",  // 0xF8
};

TEST(Cp866Test, EveryUpperByteIsItsCharacter) {
  std::set<std::string> seen;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char name[8];
    std::snprintf(name, sizeof name, "0x%02X", byte);
    SCOPED_TRACE(name);
    const std::string shown = Cp866AsUtf8(std::string(1, static_cast<char>(byte)));
    EXPECT_EQ(shown, kUpperHalf[byte - 0x80]);
    seen.insert(shown);
  }
  // No two bytes share a character, so what a terminal shows names the byte.
  EXPECT_EQ(seen.size(), 128u);
}

TEST(Cp866Test, LowerHalfPassesUnchanged) {
  std::string ascii;
  for (int byte = 0; byte < 0x80; ++byte) ascii += static_cast<char>(byte);
  EXPECT_EQ(Cp866AsUtf8(ascii), ascii);
}

TEST(Cp866Test, Texts) {
  struct Row {
    const char* name;
    std::string bytes;
    std::string shown;
  };
  const Row rows[] = {
      {"empty", "", ""},
      {"the banner's line", "Vask/2 0.31/alfa \xFE Freq/poll/attach utility\r\n",
       "Vask/2 0.31/alfa ■ Freq/poll/attach utility\r\n"},
      {"a Cyrillic word in both cases", "\x8F\xE0\xA8\xA2\xA5\xE2 \x8C\x88\x90", "Привет МИР"},
      {"yo and Yo", "\xF1\xF0", "ёЁ"},
      {"the line-drawing block's ends", "\xB0\xDF", "░▀"},
      {"a name with a high byte at its end", "REPORT.\x9F", "REPORT.Я"},
      {"controls around a high byte", std::string("\0\xFE\x1A", 3), std::string("\0■\x1A", 5)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Cp866AsUtf8(row.bytes), row.shown);
  }
}

}  // namespace
}  // namespace vask::platform
