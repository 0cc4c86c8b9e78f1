// The mob hunter in the real client against its embedded dev server (headless, on the virtual clock,
// the server's fights stepped once a frame): it clears a map with the best skill it can use, picks the
// drops its filters allow and only those, eats a bean at its HP threshold, keeps away from a super
// monster when told to, and, killed by one, comes back with the return trip to hunt again.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ServerPlaySupport.h"
#include "host/HostHooks.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostItem.h"
#include "host/game/HostTileMap.h"
#include "host/net/HostRequests.h"
#include "host/toolkit/HostMobHunter.h"

using namespace E2E;

namespace {

struct Attack {
  int skill, kind, target;
};

int byteAt(const std::string& hex, size_t i) { return std::stoi(hex.substr(i * 2, 2), nullptr, 16); }

class Hunt : public LivePlay {
 protected:
  void SetUp() override {
    useTempDir("torvane-hunt-");
    ASSERT_TRUE(startClient(""));  // the embedded server
  }
  // Takes the character to the map by a submarine trip that takes no time (the vessel crosses the
  // screen, then the client asks to arrive).
  void travelTo(int map) {
    ASSERT_EQ(play("frames 2\nserver transport 0 1 " + std::to_string(map) + "\nwaitfor -24 900\nframes 2\n"), "");
    ASSERT_TRUE(framesUntil([] { return !HostGameScreen::monsters.empty(); }, 120));
  }
  std::vector<Attack> attacks() const {
    std::vector<Attack> out;
    for (const Event& e : messages("send", -60)) {
      const std::string hex = e.j["hex"];
      int8_t skill = static_cast<int8_t>(byteAt(hex, 0));
      int target = (byteAt(hex, 2) << 24) | (byteAt(hex, 3) << 16) | (byteAt(hex, 4) << 8) | byteAt(hex, 5);
      out.push_back({skill, byteAt(hex, 1), target});
    }
    return out;
  }
  static HostCharacter& me() { return *HostCharacter::me(); }
  static int beans() {
    int n = 0;
    for (const HostItemPtr& it : me().bag)
      if (it && it->template_ && it->template_->id == 17) n += it->quantity;
    return n;
  }
};

}  // namespace

TEST_F(Hunt, TanSatClearsTheMapWithTheBestSkillAndPicksTheDropsItsFiltersAllowOnly) {
  travelTo(1);  // two wolves and a beetle
  const size_t mobs = HostGameScreen::monsters.size();
  ASSERT_EQ(mobs, 3u);
  ASSERT_EQ(HostMobHunter::skills.size(), 5u) << "the server's skill list reached the hunter";
  HostHunterSettings& s = HostMobHunter::settings;
  s.idItemBlocks.push_back(8);  // the small HP potion stays on the ground
  s.tanSat = true;
  ASSERT_TRUE(framesUntil([] { return HostGameScreen::monsters.empty(); }, 60 * 30)) << "every monster dead at once";
  auto first = attacks();
  ASSERT_GE(first.size(), mobs);
  EXPECT_EQ(first[0].skill, 13) << "the strongest skill while nothing cools down";
  for (const Attack& a : first) EXPECT_EQ(a.kind, 0);

  // Hunt on until the monsters have dropped a blocked item and an allowed one, then let it pick. What
  // lay on the ground is watched frame by frame (the map's own item has id 1; drops come above it).
  std::map<int, int> drops;  // ground id -> template
  auto watch = [&] {
    for (const HostItemMap& it : HostGameScreen::itemsOnMap)
      if (it.itemMapID > 1) drops[it.itemMapID] = it.templateId;
  };
  auto dropped = [&](bool blocked) {
    for (const auto& [id, templateId] : drops)
      if ((templateId == 8) == blocked) return true;
    return false;
  };
  ASSERT_TRUE(framesUntil(
      [&] {
        watch();
        return dropped(true) && dropped(false);
      },
      60 * 240));
  s.tanSat = false;
  auto onlyBlockedLeft = [&] {
    watch();
    for (const HostItemMap& it : HostGameScreen::itemsOnMap)
      if (HostMobHunter::canPick(it)) return false;
    return true;
  };
  ASSERT_TRUE(framesUntil(onlyBlockedLeft, 60 * 30));
  std::set<int> picked;
  for (const Event& e : messages("send", -20)) {
    const std::string hex = e.j["hex"];
    picked.insert((byteAt(hex, 0) << 8) | byteAt(hex, 1));
  }
  for (const auto& [id, templateId] : drops) {
    if (templateId == 8)
      EXPECT_FALSE(picked.count(id)) << "the blocked drop " << id << " was asked for";
    else
      EXPECT_TRUE(picked.count(id)) << "the drop " << id << " of item " << templateId << " was left";
  }
  EXPECT_FALSE(picked.empty());
}

TEST_F(Hunt, ABeanIsEatenWhenHpFallsToTheThresholdAndFillsHpAndKi) {
  travelTo(1);
  ASSERT_EQ(play("server give 17 3\nwaitfor -36 300\nframes 2\n"), "");
  ASSERT_EQ(beans(), 3);
  HostHunterSettings& s = HostMobHunter::settings;
  s.hpBuff = 50;  // 800 of 1200 HP: above it, so no bean yet
  ASSERT_EQ(play("frames 30\n"), "");
  EXPECT_EQ(beans(), 3);
  s.hpBuff = 70;
  ASSERT_TRUE(framesUntil([] { return beans() == 2; }, 120));
  ASSERT_TRUE(framesUntil([] { return me().hp == me().hpMax && me().mp == me().mpMax; }, 60));
  EXPECT_EQ(messages("send", -43).size(), 1u);
}

TEST_F(Hunt, NeSieuQuaiNeverAttacksTheSuperMonster) {
  travelTo(2);  // two poison mushrooms and the forest's super lord
  int superId = -1;
  for (const HostMonster& m : HostGameScreen::monsters)
    if (m.isSuper) superId = m.mobId;
  ASSERT_GE(superId, 0);
  HostHunterSettings& s = HostMobHunter::settings;
  s.neSieuQuai = true;
  s.tanSat = true;
  ASSERT_TRUE(framesUntil([] { return HostGameScreen::monsters.size() == 1; }, 60 * 30))
      << "the two ordinary monsters died";
  ASSERT_EQ(HostGameScreen::monsters[0].mobId, superId);
  ASSERT_EQ(play("frames 120\n"), "");
  EXPECT_FALSE(attacks().empty());
  for (const Attack& a : attacks()) EXPECT_NE(a.target, superId);
}

TEST_F(Hunt, AStrongMonsterKillsTheHunterAndTheReturnTripBringsItBackToHuntAgain) {
  travelTo(2);  // the forest's super lord strikes 400 every 3 s from 150 px
  HostHunterSettings& s = HostMobHunter::settings;
  s.isAutoPickItems = false;  // the trip's own picking is not what is tested
  s.tanSat = true;
  ASSERT_TRUE(framesUntil([] { return me().isDead(); }, 60 * 90)) << "the hunter fought the super monster";
  const size_t attacksBefore = attacks().size();
  // The go-back row of the toolkit's menu, switched on while dead: the place of death is recorded.
  ASSERT_EQ(play("tap 170 44\ntap 218 180\nframes 2\n"), "");
  auto row = textIn("Quay về chỗ cũ khi chết");
  ASSERT_TRUE(row);
  ASSERT_EQ(play(tapOn(*row) + "waitfor -24 300\nframes 2\n"), "");
  ASSERT_EQ(messages("send", -15).size(), 1u) << "the return-home request";
  EXPECT_EQ(s.mapGoback, 2);
  ASSERT_TRUE(framesUntil(
      [] { return HostTileMap::mapID == 2 && !me().isDead() && me().x == HostMobHunter::settings.xGoback; }, 60 * 150))
      << "back on map " << HostTileMap::mapID;
  ASSERT_TRUE(framesUntil([&] { return attacks().size() > attacksBefore; }, 60 * 10)) << "the hunt resumed";
}

// A captcha in the middle of a hunt, answered with the keyboard: a wrong answer brings another picture,
// the right one makes the creature leave; the hunter neither attacks nor picks meanwhile and goes on
// hunting after.
TEST_F(Hunt, ACaptchaAnsweredWrongThenRightHoldsTheHunterMeanwhile) {
  travelTo(1);
  HostHunterSettings& s = HostMobHunter::settings;
  s.tanSat = true;
  ASSERT_TRUE(framesUntil([&] { return !attacks().empty(); }, 60 * 5)) << "the hunt is on";
  const ServerContent content = shippedContent();
  auto answerFor = [&](const HostImage* picture) {
    for (const ServerCaptcha& k : content.captchas)
      if (picture && k.picture == picture->path) return k.answer;
    ADD_FAILURE() << "no captcha of the content shows " << (picture ? picture->path : "no picture");
    return std::string("00000");
  };
  auto typed = [](const std::string& keys) {
    std::string script;
    for (char c : keys) script += std::string("key ") + c + "\n";
    return script;
  };

  ASSERT_EQ(play("server captcha 0\nwaitfor -76 300\n"), "");
  ASSERT_TRUE(HostGameScreen::captchaMob);
  const size_t attacksAt = attacks().size(), picksAt = messages("send", -20).size();
  const HostImage* first = HostGameScreen::captchaImage;
  ASSERT_NE(first, nullptr) << "the picture is art of the client";
  const std::string right = answerFor(first);
  ASSERT_NE(right, "00000");

  // Four keys show on the creature's frame; the fifth sends the answer, and it is wrong.
  ASSERT_EQ(play(typed("0000") + "frames 1\n"), "");
  EXPECT_TRUE(textIs("0000-")) << "the typed keys above the creature";
  // The key sends at once, so the answer may come within the key's own frame: wait on what it changes.
  ASSERT_EQ(play(typed("0")), "");
  ASSERT_TRUE(framesUntil([&] { return HostGameScreen::captchaImage != first; }, 300)) << "no new captcha came";
  ASSERT_EQ(play("frames 2\n"), "");
  ASSERT_EQ(messages("send", -77).size(), 1u);
  EXPECT_EQ(messages("send", -77)[0].j["hex"], "00053030303030");
  EXPECT_TRUE(HostGameScreen::captchaMob) << "a new captcha, not the end";
  EXPECT_NE(HostGameScreen::captchaImage, first) << "another picture";
  EXPECT_EQ(HostGameScreen::captchaInput, "-----");
  EXPECT_TRUE(textIn("Mã xác nhận không đúng"));

  // Seconds pass with the captcha open: the hunter holds.
  ASSERT_EQ(play("frames 300\n"), "");
  EXPECT_EQ(attacks().size(), attacksAt);
  EXPECT_EQ(messages("send", -20).size(), picksAt);

  // A bot that hunts on past the captcha gets nowhere: the server refuses its attack and its pick-up.
  ASSERT_FALSE(HostGameScreen::monsters.empty());
  ASSERT_FALSE(HostMobHunter::skills.empty());
  const HostMonster& mob = HostGameScreen::monsters.front();
  const size_t hurtAt = messages("recv", -63).size();
  // The refusals are caught as they come (info lines leave the screen); reading the trace every frame
  // would cost more than the frames.
  int refusals = 0;
  auto previousFilter = HostHooks::table().topInfoFilter;
  HostHooks::table().topInfoFilter = [&refusals, previousFilter](const std::string& text) {
    refusals += text == "Hãy nhập mã xác nhận trước";
    if (previousFilter) previousFilter(text);
  };
  HostMobHunter::attack({false, mob.mobId, mob.x, mob.y}, HostMobHunter::skills.front().templateId);
  HostRequests::instance().pickItem(1);
  const bool refused = framesUntil([&] { return refusals >= 2; }, 300);
  HostHooks::table().topInfoFilter = previousFilter;
  ASSERT_TRUE(refused) << "the attack and the pick-up were not both refused";
  ASSERT_EQ(play("frames 30\n"), "");
  EXPECT_EQ(messages("recv", -63).size(), hurtAt) << "no monster was hurt";
  const size_t sentPicks = messages("send", -20).size();
  ASSERT_EQ(sentPicks, picksAt + 1);

  // A slip mended with Backspace, then the answer of the new picture: solved, the creature leaves.
  const std::string answer = answerFor(HostGameScreen::captchaImage);
  ASSERT_EQ(play(typed(answer.substr(0, 2)) + "key 9\nkey Backspace\nframes 1\n"), "");
  EXPECT_EQ(HostGameScreen::captchaInput, answer.substr(0, 2) + "---");
  ASSERT_EQ(play(typed(answer.substr(2))), "");
  ASSERT_TRUE(framesUntil([] { return !HostGameScreen::captchaMob; }, 300)) << "the captcha did not end";
  ASSERT_EQ(messages("send", -77).size(), 2u);
  EXPECT_FALSE(HostGameScreen::captchaMob);
  const size_t botAttacks = attacksAt + 1;
  EXPECT_EQ(attacks().size(), botAttacks);
  ASSERT_TRUE(
      framesUntil([&] { return attacks().size() > botAttacks || messages("send", -20).size() > sentPicks; }, 60 * 30))
      << "the hunt goes on";
  bool hurt = false;
  for (int i = 0; i < 30 && !hurt; ++i) {
    ASSERT_EQ(play("frames 60\n"), "");
    hurt = messages("recv", -63).size() > hurtAt;
  }
  EXPECT_TRUE(hurt) << "and the server takes its blows again";
}
