// The flat name set: what it holds after inserts and removals, across growth and wrapped runs.
#include "platform/posix/name_set.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

namespace vask::platform {
namespace {

TEST(NameSetTest, HoldsEachNameOnceAndExactly) {
  NameSet set;
  struct Step {
    const char* name;
    bool insert;  // else erase
    bool changed;
  };
  const Step steps[] = {
      {"0159004a.req", true, true},
      {"0159004a.req", true, false},
      {"0159004A.REQ", true, true},
      {"", true, true},
      {"0159004a.req", false, true},
      {"0159004a.req", false, false},
      {"never.held", false, false},
      {"0159004A.REQ", false, true},
      {"", false, true},
  };
  std::set<std::string> held;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.insert ? "insert " : "erase ") + step.name);
    EXPECT_EQ(step.insert ? set.Insert(step.name) : set.Erase(step.name), step.changed);
    step.insert ? (void)held.insert(step.name) : (void)held.erase(step.name);
    EXPECT_EQ(set.size(), held.size());
    for (const char* name : {"0159004a.req", "0159004A.REQ", "", "never.held"}) {
      EXPECT_EQ(set.Contains(name), held.contains(name)) << name;
    }
  }
}

// Names like an outbound's, inserted and removed at random: removals that
// shift a run back, runs that wrap past the table's end and growth must never
// lose a name or keep one that went.
TEST(NameSetTest, FollowsAnyOrderOfChanges) {
  for (const size_t reserved : {0, 3000}) {
    SCOPED_TRACE(reserved);
    NameSet set;
    set.Reserve(reserved);
    std::set<std::string> held;
    std::mt19937 random(17);
    for (int step = 0; step < 40000; ++step) {
      char name[16];
      std::snprintf(name, sizeof name, "%08x.bac", static_cast<unsigned>(random() % 2500));
      const bool insert = random() % 3 != 0;
      ASSERT_EQ(insert ? set.Insert(name) : set.Erase(name),
                insert ? held.insert(name).second : held.erase(name) == 1)
          << "step " << step << ": " << name;
    }
    EXPECT_EQ(set.size(), held.size());
    for (unsigned i = 0; i < 2500; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%08x.bac", i);
      ASSERT_EQ(set.Contains(name), held.contains(name)) << name;
    }
  }
}

}  // namespace
}  // namespace vask::platform
