// The item data file the client ships: templates and options load, and what the popup reads of them.
#include <gtest/gtest.h>

#include <string>

#include "host/game/HostItem.h"
#include "host/text/HostText.h"

TEST(ItemData, ShippedFileLoadsTemplatesAndOptions) {
  // The path is built from the source directory given at compile time, so the test does not depend
  // on the working directory.
  ASSERT_TRUE(HostItemTemplates::loadFile(std::string(TORVANE_SOURCE_DIR) + "/server/content/items.json"));
  EXPECT_GE(HostItemTemplates::count(), 10);
  const HostItemTemplate* sword = HostItemTemplates::get(1);
  ASSERT_NE(sword, nullptr);
  EXPECT_EQ(sword->name, "Kiếm Sắt");
  EXPECT_FALSE(sword->description.empty());
  EXPECT_EQ(HostItemTemplates::get(9999), nullptr);

  // The value takes the place of the # in the option's name, so 25 gives "+25".
  auto plain = HostItemOption::make(0, 25);
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->optionText(), "Tấn công +25");
  auto coloured = HostItemOption::make(9, 3);
  ASSERT_TRUE(coloured.has_value());
  // The leading $ marks a coloured option; optionColor returns the text without it.
  EXPECT_TRUE(HostText::startsWith(coloured->name(), "$"));
  EXPECT_EQ(coloured->optionColor(), "Hút máu 3%");
  EXPECT_EQ(coloured->param(), 3);
  EXPECT_FALSE(HostItemOption::make(250, 1).has_value());
}

TEST(ItemData, MalformedDocumentKeepsTheTablesAndBadEntriesAreSkipped) {
  HostItemTemplates::clear();
  // An entry that the failed load must leave alone and the good load must remove.
  HostItemTemplates::add({1, "Kiếm Sắt", 101, "", 0});
  EXPECT_FALSE(HostItemTemplates::loadJson("{ not json"));
  EXPECT_NE(HostItemTemplates::get(1), nullptr);
  // Only the first item counts: one has no id and another's id is a string. They are skipped
  // without failing the load.
  EXPECT_TRUE(HostItemTemplates::loadJson(
      R"({"items":[{"id":2,"name":"Mũ"},{"name":"no id"},{"id":"3"}],"options":[{"id":1,"name":"HP +#"}]})"));
  EXPECT_EQ(HostItemTemplates::get(1), nullptr) << "a document replaces the tables";
  ASSERT_NE(HostItemTemplates::get(2), nullptr);
  EXPECT_EQ(HostItemTemplates::count(), 1);
  EXPECT_NE(HostItemTemplates::option(1), nullptr);
}
