// Item data numbers that do not fit an int: found by fuzzing, where converting them was undefined.
#include <gtest/gtest.h>

#include "host/game/HostItem.h"

TEST(ItemDataRange, NumbersOutsideIntSkipTheirEntryAndTheRestLoads) {
  HostItemTemplates::clear();
  ASSERT_TRUE(HostItemTemplates::loadJson(R"({
    "items": [
      {"id": 1, "name": "a", "iconId": 1.9e122},
      {"id": 2, "name": "b", "type": -1e300},
      {"id": 4294967297, "name": "c"},
      {"id": 4, "name": "d", "iconId": 2147483648},
      {"id": 5, "name": "e", "iconId": 7.9, "type": -2147483648}
    ],
    "options": [{"id": 9223372036854775807, "name": "x"}, {"id": 3, "name": "+#"}]
  })"));
  struct Case {
    int id;
    bool loaded;
  } cases[] = {{1, false}, {2, false}, {1, false}, {4, false}, {5, true}};
  for (const auto& c : cases) EXPECT_EQ(HostItemTemplates::get(c.id) != nullptr, c.loaded) << c.id;
  EXPECT_EQ(HostItemTemplates::count(), 1);
  EXPECT_EQ(HostItemTemplates::get(5)->iconId, 7);  // a fraction in range still truncates
  EXPECT_EQ(HostItemTemplates::get(5)->type, -2147483647 - 1);
  EXPECT_EQ(HostItemTemplates::option(-1), nullptr);  // the too-large id does not wrap to another
  ASSERT_NE(HostItemTemplates::option(3), nullptr);
}
