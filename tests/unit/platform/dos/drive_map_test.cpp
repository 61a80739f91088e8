// VASK_DRIVES parsing and the drive that holds a host path.
#include "platform/dos/drive_map.h"

#include <gtest/gtest.h>

namespace vask::platform {
namespace {

// "C=/;D=/srv;" for a map with those two drives.
std::string Render(const DriveMap& map) {
  std::string text;
  // Index 0 is drive A. Walking in letter order makes the text independent of the order in which
  // the entries were given.
  for (size_t i = 0; i < map.roots.size(); ++i) {
    if (map.roots[i])
      text += std::string(1, static_cast<char>('A' + i)) + "=" + *map.roots[i] + ";";
  }
  return text;
}

// A malformed entry is dropped alone and those after it still count, so DD=/srv;E=/e yields E. C
// is mapped to / unless a valid entry replaces it, which is why even text with no usable entry
// leaves one drive.
TEST(DriveMapTest, ParsesEntriesAndIgnoresMalformedOnes) {
  struct Case {
    const char* name;
    // nullopt is a variable that is not set, as opposed to one set to an empty text; both lead to
    // the same map.
    std::optional<std::string_view> text;
    const char* expected;
  };
  const Case cases[] = {
      {"unset: C alone, at the root", std::nullopt, "C=/;"},
      {"empty", "", "C=/;"},
      {"two drives", "C=/;D=/srv/fido", "C=/;D=/srv/fido;"},
      {"C mapped elsewhere", "C=/home/node", "C=/home/node;"},
      {"letter in lower case", "d=/srv", "C=/;D=/srv;"},
      {"letter with its colon", "d:=/srv", "C=/;D=/srv;"},
      {"trailing slash dropped", "D=/srv/fido/", "C=/;D=/srv/fido;"},
      {"doubled slashes collapse", "D=//srv//fido", "C=/;D=/srv/fido;"},
      {"no equals sign", "D/srv;E=/e", "C=/;E=/e;"},
      {"two letters", "DD=/srv;E=/e", "C=/;E=/e;"},
      {"not a letter", "1=/srv", "C=/;"},
      {"colon alone", ":=/srv", "C=/;"},
      {"relative directory", "D=srv/fido", "C=/;"},
      {"empty directory", "D=", "C=/;"},
      {"empty entries", ";;D=/srv;", "C=/;D=/srv;"},
      {"later entry wins", "D=/a;D=/b", "C=/;D=/b;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Render(ParseDriveMap(c.text)), c.expected);
  }
}

// C at /, D and E all hold /srv/fido/in/x, and the longest root wins, so E gets it with x as the
// rest. A match must end at a component boundary: /srv/fidonet begins with D's text but falls to
// C.
TEST(DriveMapTest, DriveHoldingTakesTheLongestWholeComponentPrefix) {
  const DriveMap map = ParseDriveMap("D=/srv/fido;E=/srv/fido/in");
  struct Case {
    const char* name;
    const char* hostPath;
    // nullopt means that no drive is expected; a relative path belongs to none, not even to C at
    // the root.
    std::optional<char> drive;
    std::vector<std::string> rest;
  };
  const Case cases[] = {
      {"below D", "/srv/fido/out/x", 'D', {"out", "x"}},
      {"D itself", "/srv/fido", 'D', {}},
      {"trailing slash", "/srv/fido/", 'D', {}},
      {"deeper drive wins", "/srv/fido/in/x", 'E', {"x"}},
      {"prefix of a component is no prefix", "/srv/fidonet", 'C', {"srv", "fidonet"}},
      {"only C holds it", "/var/spool", 'C', {"var", "spool"}},
      {"root", "/", 'C', {}},
      {"relative path", "srv/fido", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<DrivePlace> place = DriveHolding(map, c.hostPath);
    ASSERT_EQ(place.has_value(), c.drive.has_value());
    // Both sides agree that there is no drive, so the row is done; past this point both optionals
    // hold a value.
    if (!place) continue;
    EXPECT_EQ(place->drive, *c.drive);
    EXPECT_EQ(place->rest, c.rest);
  }
}

// Mapping C away from / removes the root that otherwise holds every absolute path, so a lookup can
// come back empty.
TEST(DriveMapTest, NoDriveHoldsAPathOutsideEveryMappedDirectory) {
  EXPECT_FALSE(DriveHolding(ParseDriveMap("C=/home/node"), "/srv/fido").has_value());
}

// F is given first and both roots are equally long, so E can win only by its letter, not by its
// place in the text.
TEST(DriveMapTest, TieGoesToTheLowestLetter) {
  const std::optional<DrivePlace> place = DriveHolding(ParseDriveMap("F=/srv;E=/srv"), "/srv/x");
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(place->drive, 'E');
}

}  // namespace
}  // namespace vask::platform
