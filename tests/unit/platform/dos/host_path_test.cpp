// A host path in the DOS form of the drive that holds it.
#include "platform/dos/host_path.h"

#include <gtest/gtest.h>

namespace vask::platform {
namespace {

TEST(HostPathTest, TakesTheDriveWithTheLongestHostDirectory) {
  const DriveMap map = ParseDriveMap("C=/home/node;D=/srv/fido;E=/srv/fido/in");
  struct Case {
    const char* name;
    const char* hostPath;
    std::optional<std::string> dos;
  };
  const Case cases[] = {
      {"below D", "/srv/fido/outb", "D:\\outb"},
      {"the longer directory wins", "/srv/fido/in/bad", "E:\\bad"},
      {"a drive's own directory", "/srv/fido", "D:\\"},
      {"a trailing slash", "/srv/fido/outb/", "D:\\outb"},
      {"doubled slashes and .", "/srv//fido/./outb", "D:\\outb"},
      {"case kept as written", "/srv/fido/Out.003/0159000A.flo", "D:\\Out.003\\0159000A.flo"},
      {"a wildcard is a name like another", "/srv/fido/files/*.txt", "D:\\files\\*.txt"},
      {".. taken before the drive", "/srv/fido/in/../outb", "D:\\outb"},
      {".. out of a drive into another", "/home/node/../../srv/fido/outb", "D:\\outb"},
      {"a prefix of a component is none", "/srv/fidonet/outb", std::nullopt},
      {"the host compares case", "/SRV/FIDO/outb", std::nullopt},
      {".. leads out of every drive", "/srv/fido/../outb", std::nullopt},
      {"no drive holds it", "/var/spool/ftn/outb", std::nullopt},
      {"a relative path is no host path", "srv/fido/outb", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DosFormOfHostPath(map, c.hostPath), c.dos);
  }
}

TEST(HostPathTest, TheDefaultMapHoldsEveryHostPath) {
  const DriveMap map = ParseDriveMap(std::nullopt);
  EXPECT_EQ(DosFormOfHostPath(map, "/var/spool/ftn/outb"), "C:\\var\\spool\\ftn\\outb");
  EXPECT_EQ(DosFormOfHostPath(map, "/"), "C:\\");
  EXPECT_EQ(DosFormOfHostPath(map, "/.."), "C:\\");
}

}  // namespace
}  // namespace vask::platform
