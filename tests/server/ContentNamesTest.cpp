// The names the benchmark scenes, the monkey test and the fuzz seeds show are names of the shipped
// content: a fixture cannot drift to a name the world does not have.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ServerTestSupport.h"
#include "tests/support/ContentNames.h"

TEST(ContentNames, EveryFixtureNameIsANameOfTheShippedContent) {
  std::string error;
  auto c = ServerContent::load(TORVANE_SERVER_CONTENT_DIR, error);
  ASSERT_TRUE(c) << error;

  for (size_t id = 0; id < ContentNames::kMaps.size(); ++id) {
    auto it = c->maps.find(static_cast<int>(id));
    ASSERT_NE(it, c->maps.end()) << "map " << id;
    EXPECT_EQ(it->second.name, ContentNames::kMaps[id]) << "map " << id;
  }

  std::set<std::string> bosses, items, characters;
  for (const ServerBoss& b : c->bosses) bosses.insert(b.name);
  for (const auto& [id, name] : c->itemNames) items.insert(name);
  for (const ServerAccount& a : c->accounts) characters.insert(a.character.name);
  for (const auto& [id, m] : c->maps)
    for (const ServerNpc& n : m.npcs) characters.insert(n.name);
  struct Group {
    const char* what;
    const std::set<std::string>& names;
    const char* const* begin;
    const char* const* end;
  } groups[] = {
      {"boss", bosses, ContentNames::kBosses.data(), ContentNames::kBosses.data() + ContentNames::kBosses.size()},
      {"item", items, ContentNames::kItems.data(), ContentNames::kItems.data() + ContentNames::kItems.size()},
      {"character", characters, ContentNames::kCharacters.data(),
       ContentNames::kCharacters.data() + ContentNames::kCharacters.size()},
  };
  for (const Group& g : groups)
    for (const char* const* n = g.begin; n != g.end; ++n) EXPECT_TRUE(g.names.count(*n)) << g.what << " " << *n;
}
