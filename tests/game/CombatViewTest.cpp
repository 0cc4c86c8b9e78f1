// The fights on the game screen: the server's fight messages change the monsters, the ground and the
// hunter's skills; damage numbers and the hit flash are drawn and go; the fire key and the touch
// button attack the nearest monster in the best skill's reach, and nothing is sent without one.
#include <gtest/gtest.h>

#include "GameTestHost.h"
#include "host/game/HostCombat.h"
#include "host/game/HostGameHud.h"
#include "host/game/HostGameMessages.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostWriter.h"
#include "host/toolkit/HostMobHunter.h"
#include "host/ui/HostEffects.h"
#include "host/util/HostClock.h"

namespace {

// Sends server messages through the real dispatcher into the game screen's static lists, then
// checks those lists, the drawn calls or the messages sent back. The host is a member, so its map
// and character are built before SetUp fills in monsters, skills and points. Handlers are
// registered for each test and removed after it. Monsters and skills are static too, which is why
// SetUp assigns them anew instead of adding to them.
struct Fight : ::testing::Test {
  void SetUp() override {
    HostGameMessages::registerHandlers();
    // The character starts at x 200, so monster 0 is 60 px away and monster 1 is 400 px away.
    HostGameScreen::monsters = {{0, 1, 260, GameHost::kGroundY, 100, 100, false},
                                {1, 1, 600, GameHost::kGroundY, 100, 100, true}};
    // The second skill is stronger (80 against 30) but reaches less far (40 px against 60) and
    // cools down for longer (1000 ms against 500). The attack test depends on these differences.
    HostMobHunter::skills = {HostSkillSlot{0, 0, 500, 30, 60}, HostSkillSlot{2, 10, 1000, 80, 40}};
    GameHost::me().mp = GameHost::me().mpMax = 100;
    GameHost::me().hp = GameHost::me().hpMax = 100;
  }
  void TearDown() override { HostDispatcher::unregisterAll(); }

  static void receive(int8_t cmd, const std::function<void(HostWriter&)>& fill) { GameHost::receive(cmd, fill); }
  // Gives the height of each draw of exactly this text in the recorded frame. The size tells how
  // often it was drawn, and an empty result means not at all.
  static std::vector<int> drawnTexts(GameHost& host, const std::string& text) {
    std::vector<int> ys;
    for (const DrawCall* t : host.backend.texts())
      if (t->text == text) ys.push_back(t->y);
    return ys;
  }

  GameHost host;
};

}  // namespace

TEST_F(Fight, HitsDeathsReturnsAndDropsChangeWhatTheScreenHolds) {
  // The fields used here are the monster's id, the HP it has left (40) and the damage (60).
  receive(HostCmd::MONSTER_HURT,
          [](HostWriter& w) { w.writeInt(0), w.writeInt(40), w.writeInt(60), w.writeInt(9), w.writeByte(0); });
  EXPECT_EQ(HostGameScreen::monsters[0].hp, 40);
  receive(HostCmd::MONSTER_HURT,
          [](HostWriter& w) { w.writeInt(7), w.writeInt(1), w.writeInt(5), w.writeInt(9), w.writeByte(0); });
  EXPECT_EQ(HostGameScreen::monsters.size(), 2u) << "a monster nobody knows changes nothing";

  // Death takes the monster out of the list, so the other one moves to index 0.
  receive(HostCmd::MONSTER_DIED, [](HostWriter& w) { w.writeInt(0), w.writeInt(9); });
  ASSERT_EQ(HostGameScreen::monsters.size(), 1u);
  EXPECT_EQ(HostGameScreen::monsters[0].mobId, 1);
  ASSERT_FALSE(HostEffects::active.empty()) << "a puff where it died";
  EXPECT_EQ(HostEffects::active.back().x, 260);

  // Id 0 is no longer in the list, so the monster is added at the end and found at index 1.
  receive(HostCmd::MONSTER_STANDS, [](HostWriter& w) {
    w.writeInt(0), w.writeShort(1), w.writeShort(260), w.writeShort(GameHost::kGroundY), w.writeInt(100),
        w.writeInt(100), w.writeBoolean(false);
  });
  ASSERT_EQ(HostGameScreen::monsters.size(), 2u);
  EXPECT_EQ(HostGameScreen::monsters[1].hp, 100);

  auto drop = [](int owner) {
    receive(HostCmd::ITEM_DROPPED, [owner](HostWriter& w) {
      w.writeShort(5), w.writeShort(17), w.writeShort(262), w.writeShort(GameHost::kGroundY), w.writeInt(owner);
    });
  };
  // The fixture does not clear the items on the ground, so the counts are compared with what was
  // there before.
  const size_t before = HostGameScreen::itemsOnMap.size();
  drop(1001);
  ASSERT_EQ(HostGameScreen::itemsOnMap.size(), before + 1);
  EXPECT_EQ(HostGameScreen::itemsOnMap.back().ownerId, 1001);
  drop(-1);  // the same item passes to anyone
  // The second message carries the same item, so it changes the owner and adds no second entry.
  ASSERT_EQ(HostGameScreen::itemsOnMap.size(), before + 1);
  EXPECT_EQ(HostGameScreen::itemsOnMap.back().ownerId, -1);

  // A cut message is the reader's error for the dispatcher; what was held stays.
  std::vector<uint8_t> cut = {0, 0, 0};
  // Three bytes cannot fill even the first field, an int of four, so the read fails before a
  // monster could be changed.
  HostMessage m(HostCmd::MONSTER_STANDS, cut);
  HostDispatcher::dispatch(m);
  EXPECT_EQ(HostGameScreen::monsters.size(), 2u);
}

TEST_F(Fight, ANewSkillListKeepsTheCooldownsOfTheSkillsItStillHas) {
  // Marks skill 0 as just used. The new list keeps id 0, drops id 2 and brings in id 13.
  HostMobHunter::skills[0].lastUseMs = HostClock::nowMillis();
  receive(HostCmd::SKILL_LIST, [](HostWriter& w) {
    w.writeByte(2);
    // Values are derived from the id so that mixed-up fields show: id 13 gets power 30 + 13 = 43.
    for (int id : {0, 13})
      w.writeByte(id), w.writeUTF("Quyền"), w.writeInt(30 + id), w.writeShort(60), w.writeInt(id), w.writeInt(700);
  });
  ASSERT_EQ(HostMobHunter::skills.size(), 2u);
  // No frame runs in between, so the clock still reads the time stored above. A list that was
  // simply replaced would lose it and let the skill be used again at once.
  EXPECT_EQ(HostMobHunter::skills[0].lastUseMs, HostClock::nowMillis());
  EXPECT_EQ(HostMobHunter::skills[1].templateId, 13);
  EXPECT_EQ(HostMobHunter::skills[1].power, 43);
  EXPECT_EQ(HostMobHunter::skills[1].range, 60);
  EXPECT_EQ(HostMobHunter::skills[1].cooldownMs, 700);
  // More skills announced than the bytes hold: refused before any is read, the list stays.
  std::vector<uint8_t> lying = {200, 0};
  // The count says 200 but one byte follows it.
  HostMessage m(HostCmd::SKILL_LIST, lying);
  HostDispatcher::dispatch(m);
  EXPECT_EQ(HostMobHunter::skills.size(), 2u);
}

TEST_F(Fight, DamageNumbersRiseAndGoAndAHitOnThePlayerFlashesIt) {
  // 30 is the damage and 70 the HP left; the number drawn must be the damage.
  receive(HostCmd::MONSTER_HURT,
          [](HostWriter& w) { w.writeInt(0), w.writeInt(70), w.writeInt(30), w.writeInt(9), w.writeByte(0); });
  // Addressed to the player's own charId, with 8 damage and 92 HP left.
  receive(HostCmd::MONSTER_HIT,
          [](HostWriter& w) { w.writeInt(0), w.writeInt(GameHost::me().charId), w.writeInt(8), w.writeInt(92); });
  host.frame();
  auto first = drawnTexts(host, "-30");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(drawnTexts(host, "-8").size(), 1u);
  EXPECT_GT(HostCombat::hitFlashUntilMs, HostClock::nowMillis());
  host.frames(20);
  auto later = drawnTexts(host, "-30");
  ASSERT_EQ(later.size(), 1u);
  // Screen y grows downward, so a smaller y is higher up.
  EXPECT_LT(later[0], first[0]) << "it rises";
  host.frames(60);
  EXPECT_TRUE(drawnTexts(host, "-30").empty()) << "and goes";
  EXPECT_LE(HostCombat::hitFlashUntilMs, HostClock::nowMillis());
}

TEST_F(Fight, TheStatusBadgeShowsTheLevelTheServerSent) {
  const HostGameHud::Layout l = HostGameHud::layout();
  // Two and three digits have different widths, yet x must stay at the same centre.
  for (int level : {10, 11, 120}) {
    receive(HostCmd::EXPERIENCE, [level](HostWriter& w) { w.writeShort(level), w.writeLong(5), w.writeLong(900); });
    host.frame();
    std::vector<const DrawCall*> badge;
    for (const DrawCall* t : host.backend.texts())
      if (t->text == std::to_string(level)) badge.push_back(t);
    // Exactly one draw of this number, so an old level left on the screen or a double draw would
    // fail.
    ASSERT_EQ(badge.size(), 1u) << "level " << level;
    EXPECT_NEAR(badge[0]->x, l.levelX, 1) << "centred in the badge";
  }
}

TEST_F(Fight, TheFireKeyAndTheTouchButtonAttackTheNearestMonsterInTheBestSkillsReach) {
  GameHost::me().x = 240;  // 20 px from monster 0, far from monster 1
  host.key(HostKey::CODE_FIRE);
  // Points into the connection's list of sent messages, so its payload is read before the next key
  // press can add to that list.
  const TestConnection::Sent* sent = host.lastOf(HostCmd::ATTACK);
  ASSERT_TRUE(sent);
  // The skill of 80 (reach 40) beats the one of 30.
  EXPECT_EQ(sent->payload, (std::vector<uint8_t>{2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(GameHost::me().mp, 100) << "the server spends the MP";

  // Both skills cooling down: nothing more is sent.
  host.key(HostKey::CODE_FIRE);
  // The first blow used the skill of 80. The press before this one falls back to the skill of 30,
  // whose 60 px also cover the 20 px distance, and this press finds both cooling down.
  host.key(HostKey::CODE_FIRE);
  EXPECT_EQ(host.count(HostCmd::ATTACK), 2) << "the second blow with the other skill, then none";

  // Out of every reach: nothing is sent.
  host.frames(120);
  // Monster 0 is now 140 px away and monster 1 is 200 px away, beyond the longest reach of 60. The
  // 120 frames before ended both cooldowns, so distance alone keeps the attack back.
  GameHost::me().x = 400;
  host.key(HostKey::CODE_FIRE);
  EXPECT_EQ(host.count(HostCmd::ATTACK), 2);

  // On touch, the button does the same.
  GameHost::me().x = 590;
  HostCanvas::isTouch = true;
  // A frame runs in touch mode before the layout is read and the button tapped.
  host.frame();
  const HostGameHud::Layout l = HostGameHud::layout();
  host.tap(l.attack.x + l.attack.w / 2, l.attack.y + l.attack.h / 2);
  ASSERT_EQ(host.count(HostCmd::ATTACK), 3);
  const TestConnection::Sent* tapped = host.lastOf(HostCmd::ATTACK);
  ASSERT_TRUE(tapped);
  // The strong skill, id 2, is ready again, and the last byte now names monster 1, which is 10 px
  // away.
  EXPECT_EQ(tapped->payload, (std::vector<uint8_t>{2, 0, 0, 0, 0, 1}));
  // The flag is static and would carry over into later tests.
  HostCanvas::isTouch = false;
}

// A crowded map: of 600 monsters only those within the screen's margin are drawn, and the ones the
// server moves, adds or removes are drawn where its messages put them.
TEST_F(Fight, ACrowdOfSixHundredDrawsWhatIsOnScreenAndFollowsTheServersChanges) {
  HostGameScreen::monsters.clear();
  // Spreads the crowd over x 12 to 1427 on a map 1440 px wide. The step of 37 wraps at 1416, so i
  // = 1 stands at 49 and i = 39 at 39.
  for (int i = 0; i < 600; ++i)
    HostGameScreen::monsters.push_back({i, 1, 12 + (i * 37) % 1416, GameHost::kGroundY, 100, 100, false});
  host.frame();
  // Counts both animation images of kind 1, because a monster may show either one in a given
  // frame.
  auto drawn = [&] { return host.backend.images("/mob/1_0.png").size() + host.backend.images("/mob/1_1.png").size(); };
  // Works out the expected number from the list itself: alive and at most 80 px beyond either side
  // of the screen.
  auto onScreen = [] {
    size_t n = 0;
    for (const HostMonster& m : HostGameScreen::monsters) {
      const int sx = m.x - HostGameScreen::cameraX;
      n += m.hp > 0 && sx >= -80 && sx <= HostCanvas::width + 80;
    }
    return n;
  };
  ASSERT_GT(onScreen(), 0u);
  // Some monsters must be outside the margin, or drawing all of them would pass too.
  ASSERT_LT(onScreen(), 600u);
  EXPECT_EQ(drawn(), onScreen());

  // One far off stands again beside the character; one on screen dies.
  const int far = static_cast<int>(std::find_if(HostGameScreen::monsters.begin(), HostGameScreen::monsters.end(),
                                                [](const HostMonster& m) { return m.x > 1200; }) -
                                   HostGameScreen::monsters.begin());
  // Ids were given in list order, so an index found here is also the server's id. The formula
  // gives 33 for far (x 1233) and 3 for near (x 123).
  const int near = static_cast<int>(std::find_if(HostGameScreen::monsters.begin(), HostGameScreen::monsters.end(),
                                                 [](const HostMonster& m) { return std::abs(m.x - 200) < 100; }) -
                                    HostGameScreen::monsters.begin());
  // The host has art for kind 1; the monster that changes kind needs its own.
  host.image("/mob/2_0.png", 30, 30);
  host.image("/mob/2_1.png", 30, 30);
  // Id 33 is still in the list, so this message changes its kind and place instead of adding a
  // monster.
  receive(HostCmd::MONSTER_STANDS, [&](HostWriter& w) {
    w.writeInt(far), w.writeShort(2), w.writeShort(230), w.writeShort(GameHost::kGroundY);
    w.writeInt(100), w.writeInt(100), w.writeBoolean(false);
  });
  receive(HostCmd::MONSTER_DIED, [&](HostWriter& w) { w.writeInt(near), w.writeInt(1001); });
  host.frame();
  EXPECT_EQ(drawn() + 1, onScreen()) << "the one that stood again is of another kind";
  EXPECT_EQ(host.backend.images("/mob/2_0.png").size() + host.backend.images("/mob/2_1.png").size(), 1u)
      << "the monster that stood again is drawn where it stands now";
}
