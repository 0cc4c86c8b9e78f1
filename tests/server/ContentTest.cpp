// Content loading: the shipped files load, and content that cannot travel on the wire is refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ServerTestSupport.h"

// Checks content from both ends: the shipped directory goes through ServerContent::load, and
// altered copies of the file texts go through ServerContent::fromTexts. Both give a result that
// tests false on failure and put the reason in the error string, which the tests search for the
// expected words. The first test also gathers item template ids from several places in the loaded
// content and looks them up in the item names. The other two start from ServerTest::contentFiles()
// and replace or erase entries.
TEST(ServerContent, ShippedContentLoads) {
  std::string error;
  auto c = ServerContent::load(TORVANE_SERVER_CONTENT_DIR, error);
  ASSERT_TRUE(c) << error;
  EXPECT_FALSE(c->maps.empty());
  EXPECT_FALSE(c->welfare.empty());
  EXPECT_FALSE(c->news.empty());
  EXPECT_GE(c->captchas.size(), 2u);
  ASSERT_FALSE(c->accounts.empty());
  // The shipped demo account takes its password from the setting: no password is kept in the files.
  EXPECT_TRUE(c->accounts.front().passwordFromSetting);
  EXPECT_GT(c->accounts.front().character.mainTaskId, 1);
  // Every item the world hands out is one the client's item data knows.
  std::vector<int> used;
  for (const auto& t : c->welfare)
    for (const auto& m : t.mocs)
      for (const auto& it : m.items) used.push_back(it.templateId);
  for (const auto& [id, m] : c->maps)
    for (const auto& g : m.items) used.push_back(g.item.templateId);
  // A bag keeps its empty slots, so each slot is tested before its template id is read.
  for (const auto& a : c->accounts)
    for (const auto& s : a.character.bag)
      if (s) used.push_back(s->templateId);
  for (const auto& [id, e] : c->effects) used.push_back(id);
  // Item names are optional content, so without them there is nothing to compare the ids with and
  // the check is skipped.
  if (!c->itemNames.empty()) {
    for (int id : used) EXPECT_TRUE(c->itemNames.count(id)) << "item template " << id << " is not in items.json";
  }
}

TEST(ServerContent, ContentBreakingAWireLimitOrAReferenceIsRefused) {
  nlohmann::json tooMany = {{"tabs", nlohmann::json::array()}};
  // Two tabs of 128 entries make 256, one more than 255. Neither tab is over 255 by itself, so the
  // refusal has to come from the count over all tabs.
  for (int t = 0; t < 2; ++t) {
    nlohmann::json mocs = nlohmann::json::array();
    for (int i = 0; i < 128; ++i) mocs.push_back({{"id", i}, {"name", "m"}, {"target", 1}});
    tooMany["tabs"].push_back({{"name", "t"}, {"idTab", t}, {"mocs", mocs}});
  }
  struct Case {
    const char* file;
    std::string text;
    const char* expect;
  };
  // Each text breaks one rule just where it matters: slot 2 in a bag of size 2, whose slots are 0
  // and 1, or option id 300, which is more than an unsigned byte holds.
  const std::vector<Case> cases = {
      {"welfare.json", tooMany.dump(), "255"},
      {"maps.json", R"({"maps":[{"id":0,"name":"a","tilesWide":10,"tilesHigh":5,"groundRow":4,"spawnX":1,
                       "exits":[{"minX":0,"maxX":5,"minY":0,"maxY":5,"to":9}]}]})",
       "unknown map 9"},
      {"maps.json", R"({"maps":[{"id":0,"name":"a","tilesWide":10,"tilesHigh":5,"groundRow":4,"spawnX":500}]})",
       "spawnX"},
      {"maps.json", R"({"maps":[{"id":0,"name":"a","tilesWide":5000,"tilesHigh":5,"groundRow":4,"spawnX":1}]})",
       "tilesWide"},
      {"news.json", "[1, 2", "not a JSON object"},
      {"accounts.json", R"({"accounts":[{"name":"x","character":{"charId":1,"name":"a","map":77}}]})", "unknown map"},
      {"accounts.json", R"({"accounts":[{"name":"x","character":{"charId":1,"name":"a","bagSize":2,
                           "bag":[{"slot":2,"templateId":1}]}}]})",
       "slot"},
      {"welfare.json", R"({"tabs":[{"name":"a","idTab":1,"mocs":[{"id":1,"name":"b","target":1,
                           "items":[{"templateId":1,"options":[[300,1]]}]}]}]})",
       "option id"},
      // The client types five digits for a captcha: an answer it cannot type is refused.
      {"captcha.json", R"({"pictures":[{"picture":"/captcha/0.png","answer":"1234"}]})", "5 digits"},
      {"captcha.json", R"({"pictures":[{"picture":"/captcha/0.png","answer":"12a45"}]})", "5 digits"},
      {"captcha.json", R"({"pictures":[{"picture":"","answer":"12345"}]})", "empty picture"},
      {"captcha.json", R"({"pictures":[{"answer":"12345"}]})", "picture"},
  };
  // Each case takes a fresh set of files and swaps in one text, so an earlier case cannot cause
  // the refusal. The message is matched by a fragment, which leaves its wording free but still
  // tells one reason from another.
  for (const auto& c : cases) {
    auto files = ServerTest::contentFiles();
    files[c.file] = c.text;
    std::string error;
    EXPECT_FALSE(ServerContent::fromTexts(files, error)) << c.file << ": " << c.text;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
}

// Without items.json a name is made from the id, so itemName(13) still gives a text to show.
// Taking maps.json out of the same set then makes loading fail, and the error has to name that
// file.
TEST(ServerContent, MissingRequiredFileIsAnErrorAndMissingItemDataIsNot) {
  auto files = ServerTest::contentFiles();
  files.erase("items.json");
  files.erase("effects.json");
  std::string error;
  auto c = ServerContent::fromTexts(files, error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->itemName(13), "vật phẩm 13");
  files.erase("maps.json");
  EXPECT_FALSE(ServerContent::fromTexts(files, error));
  EXPECT_NE(error.find("maps.json"), std::string::npos);
}
