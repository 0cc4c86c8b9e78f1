// The fights of the world, without sockets: the skills told on entry, the rules of an attack (skill,
// target, range, cooldown, MP, a dead character), kills with their drops, experience and levels,
// drops that belong to the killer for a while, monsters that notice and hit, death by a monster, beans,
// and drops drawn the same way from the same seed and clock.
#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "WorldFixture.h"
#include "server/CombatMessages.h"
#include "server/ServerSave.h"
#include "server/ServerTexts.h"

using namespace ServerTest;

namespace {

constexpr int kFriendId = 1002;      // the second account of the test content, in the same zone
constexpr int kWolf = 0, kBoss = 1;  // mob ids on the first map
constexpr int kBean = 13;

// The test world with fighting monsters: a weak one beside the character (10 px from it, 30 from the
// other character), a super one farther off, three on the second map; two skills known at level 10 and
// one that needs level 11.
ServerContent combatContent(const std::string& wolfDrops = R"([{"item": 13, "chance": 100, "quantity": 2}])",
                            int wolfReach = 60, std::map<std::string, std::string> more = {}) {
  std::string maps = contentFiles().at("maps.json");
  const std::string oneMob = R"("monsters": [{"templateId": 1, "x": 200, "y": 312}])";
  maps.replace(maps.find(oneMob), oneMob.size(),
               R"("monsters": [{"templateId": 1, "x": 470, "y": 312}, {"templateId": 2, "x": 800, "y": 312}])");
  const std::string secondMap = R"("spawnX": 600,)";
  maps.replace(maps.find(secondMap), secondMap.size(),
               R"("spawnX": 600, "monsters": [{"templateId": 1, "x": 100, "y": 312},
                  {"templateId": 1, "x": 200, "y": 312}, {"templateId": 1, "x": 300, "y": 312, "super": true}],)");
  more.insert({
      {"maps.json", maps},
      {"monsters.json", R"({"dropOwnSeconds": 10, "dropLifeSeconds": 30, "monsters": [
        {"templateId": 1, "name": "Sói Cỏ", "hp": 100, "damage": 10, "attackRange": )" +
                            std::to_string(wolfReach) + R"(, "attackIntervalMs": 1000,
         "respawnSeconds": 5, "exp": 30, "drops": )" +
                            wolfDrops + R"(},
        {"templateId": 2, "name": "Chúa Rừng Sương", "hp": 5000, "super": true, "damage": 400, "attackRange": 150,
         "attackIntervalMs": 1000, "respawnSeconds": 60, "exp": 500}]})"},
      {"skills.json", R"({"skills": [
        {"templateId": 0, "name": "Quyền Thử", "damage": 40, "range": 60, "cooldownMs": 500},
        {"templateId": 2, "name": "Cước Thử", "damage": 100, "range": 100, "mpCost": 30, "cooldownMs": 1000},
        {"templateId": 13, "name": "Bão Thử", "damage": 900, "range": 300, "mpCost": 80, "cooldownMs": 5000,
         "minLevel": 11}],
        "levels": {"expToNext": [50], "hpPerLevel": 10, "mpPerLevel": 5}})"},
      {"effects.json", R"({"effects": [{"templateId": 13, "hpPercent": 100, "mpPercent": 100}]})"},
  });
  return content(more);
}

struct Skill {
  int id;
  std::string name;
  int damage, range, mpCost, cooldownMs;
};
std::vector<Skill> decodeSkills(const ServerOut& m) {
  HostReader r(m.payload);
  std::vector<Skill> out;
  for (int n = r.readUnsignedByte(); n > 0; --n) {
    Skill s;
    s.id = r.readByte();
    s.name = r.readUTF();
    s.damage = r.readInt(), s.range = r.readShort(), s.mpCost = r.readInt(), s.cooldownMs = r.readInt();
    out.push_back(s);
  }
  EXPECT_EQ(r.available(), 0u);
  return out;
}

struct Hurt {
  int mobId, hp, damage, charId, skillId;
};
Hurt decodeHurt(const ServerOut& m) {
  HostReader r(m.payload);
  Hurt h{};
  h.mobId = r.readInt(), h.hp = r.readInt(), h.damage = r.readInt(), h.charId = r.readInt(), h.skillId = r.readByte();
  return h;
}

struct Ground {
  int itemMapId, templateId, x, y, ownerId;
};
Ground decodeGround(const ServerOut& m) {
  HostReader r(m.payload);
  Ground g{};
  g.itemMapId = r.readShort(), g.templateId = r.readShort(), g.x = r.readShort(), g.y = r.readShort();
  g.ownerId = r.readInt();
  return g;
}

struct Experience {
  int level;
  int64_t exp, forNext;
};
Experience decodeExperience(const ServerOut& m) {
  HostReader r(m.payload);
  Experience e{};
  e.level = r.readShort(), e.exp = r.readLong(), e.forNext = r.readLong();
  return e;
}

// The messages of cmd that reached charId among a reply's others.
std::vector<ServerOut> sentTo(const ServerReply& r, int charId, int8_t cmd) {
  std::vector<ServerOut> out;
  for (const auto& [id, m] : r.others)
    if (id == charId && m.cmd == cmd) out.push_back(m);
  return out;
}

// Monsters' hits on charId in a step's messages (each one reaches everyone in the zone).
int hitsOn(const ServerReply& r, int charId) {
  int n = 0;
  for (const ServerOut& m : sentTo(r, charId, HostCmd::MONSTER_HIT)) {
    HostReader in(m.payload);
    in.readInt();
    n += in.readInt() == charId ? 1 : 0;
  }
  return n;
}

class Combat : public WorldFixture {
 protected:
  explicit Combat(ServerContent c = combatContent()) : WorldFixture(std::move(c)) {}
  void SetUp() override {
    WorldFixture::SetUp();
    ASSERT_TRUE(world.enter("ban"));
  }

  ServerReply attack(int skill, int target, int kind = 0, int charId = kCharId) {
    return ask(
        HostCmd::ATTACK, [&](HostWriter& w) { w.writeByte(skill), w.writeByte(kind), w.writeInt(target); }, charId);
  }
  // Attacks with the first skill until the monster dies; the reply of the killing blow.
  ServerReply killWolf(int charId = kCharId) {
    for (int i = 0; i < 10; ++i) {
      ServerReply r = attack(0, kWolf, 0, charId);
      clock.ms += 500;
      if (find(r, HostCmd::MONSTER_DIED)) return r;
      EXPECT_TRUE(find(r, HostCmd::MONSTER_HURT)) << infoOf(r);
    }
    ADD_FAILURE() << "the wolf did not die";
    return {};
  }
  // The zone as a fresh map information shows it.
  MapInfo look() {
    ServerReply r = ask(HostCmd::CHANGE_ZONE, [](HostWriter& w) { w.writeByte(0); });
    const ServerOut* m = find(r, HostCmd::MAP_INFO);
    return m ? decodeMapInfo(m->payload) : MapInfo{};
  }
};

}  // namespace

TEST_F(Combat, EntryTellsTheSkillsTheLevelKnowsAndTheExperience) {
  const ServerOut* skills = find(entry.self, HostCmd::SKILL_LIST);
  ASSERT_TRUE(skills);
  auto list = decodeSkills(*skills);
  ASSERT_EQ(list.size(), 2u);  // the third needs level 11
  EXPECT_EQ(list[0].id, 0);
  EXPECT_EQ(list[0].name, "Quyền Thử");
  EXPECT_EQ(list[1].id, 2);
  EXPECT_EQ(list[1].damage, 100);
  EXPECT_EQ(list[1].range, 100);
  EXPECT_EQ(list[1].mpCost, 30);
  EXPECT_EQ(list[1].cooldownMs, 1000);
  const ServerOut* exp = find(entry.self, HostCmd::EXPERIENCE);
  ASSERT_TRUE(exp);
  Experience e = decodeExperience(*exp);
  EXPECT_EQ(e.level, 10);
  EXPECT_EQ(e.exp, 0);
  EXPECT_EQ(e.forNext, 50);
  // The fight messages come after everything a client without fights knew.
  EXPECT_EQ(entry.self[0].cmd, HostCmd::PLAYER_INFO);
  EXPECT_EQ(entry.self[1].cmd, HostCmd::MAP_INFO);
}

TEST_F(Combat, AnAttackIsRefusedWithAMessageUnlessSkillTargetRangeCooldownAndMpAllowIt) {
  struct Case {
    const char* what;
    int skill, target, kind;
    const char* info;  // nullptr: the hit lands
  };
  const std::vector<Case> cases = {
      {"a skill nobody has", 99, kWolf, 0, ServerTexts::NO_SKILL},
      {"a skill above the level", 13, kWolf, 0, ServerTexts::NO_SKILL},
      {"a monster id of no monster", 0, 7, 0, ServerTexts::TARGET_GONE},
      {"a monster of the other map", 0, 2, 0, ServerTexts::TARGET_GONE},
      {"a negative monster id", 0, -1, 0, ServerTexts::TARGET_GONE},
      {"a monster out of the skill's reach", 0, kBoss, 0, ServerTexts::TARGET_TOO_FAR},
      {"a player who is no duel opponent", 0, kFriendId, 1, ServerTexts::NOT_OPPONENT},
      {"a target kind that does not exist", 0, kWolf, 5, ServerTexts::BAD_REQUEST},
      {"the first blow", 0, kWolf, 0, nullptr},
      {"the same skill before its cooldown", 0, kWolf, 0, ServerTexts::SKILL_COOLDOWN},
  };
  for (const Case& c : cases) {
    ServerReply r = attack(c.skill, c.target, c.kind);
    if (c.info) {
      EXPECT_EQ(infoOf(r), c.info) << c.what;
      EXPECT_FALSE(find(r, HostCmd::MONSTER_HURT)) << c.what;
      EXPECT_TRUE(r.others.empty()) << c.what;
    } else {
      EXPECT_TRUE(find(r, HostCmd::MONSTER_HURT)) << c.what << ": " << infoOf(r);
    }
  }
  clock.ms += 499;
  EXPECT_EQ(infoOf(attack(0, kWolf)), ServerTexts::SKILL_COOLDOWN);
  clock.ms += 1;
  EXPECT_TRUE(find(attack(0, kWolf), HostCmd::MONSTER_HURT));
  // Another skill has a cooldown of its own: it lands at once, and 40 + 40 + 100 kill.
  EXPECT_TRUE(find(attack(2, kWolf), HostCmd::MONSTER_DIED));
  clock.ms += 500;
  EXPECT_EQ(infoOf(attack(0, kWolf)), ServerTexts::TARGET_GONE);  // a monster that died
}

TEST_F(Combat, AHitTakesTheSkillsDamageAndMpAndEveryoneInTheZoneSeesIt) {
  ServerReply r = attack(2, kWolf);  // with the skill that costs MP
  const ServerOut* hurt = find(r, HostCmd::MONSTER_HURT);
  ASSERT_TRUE(hurt);
  Hurt h = decodeHurt(*hurt);
  EXPECT_EQ(h.mobId, kWolf);
  EXPECT_EQ(h.hp, 0);
  EXPECT_EQ(h.damage, 100);
  EXPECT_EQ(h.charId, kCharId);
  EXPECT_EQ(h.skillId, 2);
  EXPECT_EQ(me().mp, 70);
  ASSERT_TRUE(find(r, HostCmd::CHAR_STATS));  // the MP spent
  EXPECT_EQ(sentTo(r, kFriendId, HostCmd::MONSTER_HURT).size(), 1u);
  EXPECT_EQ(sentTo(r, kFriendId, HostCmd::MONSTER_DIED).size(), 1u);

  // MP runs out: 70, 40, 10, then the skill is refused; the free one still lands on the boss' side.
  ASSERT_TRUE(moveTo(760, 312).self.empty());
  for (int i = 0; i < 2; ++i) {
    clock.ms += 1000;
    EXPECT_TRUE(find(attack(2, kBoss), HostCmd::MONSTER_HURT));
  }
  clock.ms += 1000;
  EXPECT_EQ(me().mp, 10);
  EXPECT_EQ(infoOf(attack(2, kBoss)), ServerTexts::NOT_ENOUGH_MP);
  EXPECT_EQ(me().mp, 10);
  EXPECT_TRUE(find(attack(0, kBoss), HostCmd::MONSTER_HURT));
}

TEST_F(Combat, AKilledMonsterDropsForItsKillerGivesExperienceAndStandsAgainAfterItsTime) {
  ServerReply kill = killWolf();
  const ServerOut* died = find(kill, HostCmd::MONSTER_DIED);
  ASSERT_TRUE(died);
  const ServerOut* dropped = find(kill, HostCmd::ITEM_DROPPED);
  ASSERT_TRUE(dropped);
  Ground g = decodeGround(*dropped);
  EXPECT_EQ(g.templateId, kBean);
  EXPECT_EQ(g.ownerId, kCharId);
  EXPECT_EQ(g.x, 470);
  EXPECT_GT(g.itemMapId, 2);  // above the map's own items
  EXPECT_EQ(sentTo(kill, kFriendId, HostCmd::ITEM_DROPPED).size(), 1u);
  const ServerOut* exp = find(kill, HostCmd::EXPERIENCE);
  ASSERT_TRUE(exp);
  EXPECT_EQ(decodeExperience(*exp).exp, 30);

  // Dead, it is no target and not on the map; its drop is.
  EXPECT_EQ(infoOf(attack(0, kWolf)), ServerTexts::TARGET_GONE);
  EXPECT_EQ(look().mobIds, std::vector<int>{kBoss});
  EXPECT_EQ(look().itemIds, (std::vector<int>{1, 2, g.itemMapId}));

  // Five seconds after its death the next step stands it up again, seen by everyone in the zone.
  const int64_t diedAt = clock.ms - 500;
  clock.ms = diedAt + 4999;
  EXPECT_TRUE(sentTo(world.step(), kCharId, HostCmd::MONSTER_STANDS).empty());
  clock.ms = diedAt + 5000;
  ServerReply step = world.step();
  auto stands = sentTo(step, kCharId, HostCmd::MONSTER_STANDS);
  ASSERT_EQ(stands.size(), 1u);
  EXPECT_EQ(sentTo(step, kFriendId, HostCmd::MONSTER_STANDS).size(), 1u);
  HostReader r(stands[0].payload);
  EXPECT_EQ(r.readInt(), kWolf);
  r.readShort(), r.readShort(), r.readShort();
  EXPECT_EQ(r.readInt(), 100);  // whole again
  EXPECT_EQ(look().mobIds, (std::vector<int>{kWolf, kBoss}));
  EXPECT_EQ(look().mobHps, (std::vector<int>{100, 5000}));
  EXPECT_TRUE(find(attack(0, kWolf), HostCmd::MONSTER_HURT));
}

TEST_F(Combat, ADropBelongsToItsKillerForTheContentsTimeThenToAnyone) {
  const int64_t killedAt = clock.ms + 500 * 2;  // the third blow, half a second apart
  Ground g = decodeGround(*find(killWolf(), HostCmd::ITEM_DROPPED));
  auto pick = [&](int charId) {
    return ask(
        HostCmd::PICK_ITEM, [&](HostWriter& w) { w.writeShort(g.itemMapId); }, charId);
  };
  EXPECT_EQ(infoOf(pick(kFriendId)), ServerTexts::NOT_YOURS);
  clock.ms = killedAt + 9999;
  EXPECT_EQ(infoOf(pick(kFriendId)), ServerTexts::NOT_YOURS);
  clock.ms = killedAt + 10000;
  // The step tells the zone that the drop is anyone's now.
  auto changed = sentTo(world.step(), kFriendId, HostCmd::ITEM_DROPPED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(decodeGround(changed[0]).ownerId, -1);
  const int before = bagCount(kBean, kFriendId);
  ServerReply picked = pick(kFriendId);
  EXPECT_EQ(infoOf(picked), std::string(ServerTexts::PICKED) + "Đậu Sương Mai");
  EXPECT_EQ(bagCount(kBean, kFriendId), before + 2);
  EXPECT_EQ(sentTo(picked, kCharId, HostCmd::MAP_ITEM_REMOVED).size(), 1u);
  EXPECT_EQ(infoOf(pick(kCharId)), ServerTexts::ITEM_GONE);
}

TEST_F(Combat, TheKillerPicksItsDropAtOnceAndAnUnpickedDropVanishesAfterItsLife) {
  Ground first = decodeGround(*find(killWolf(), HostCmd::ITEM_DROPPED));
  EXPECT_EQ(infoOf(ask(HostCmd::PICK_ITEM, [&](HostWriter& w) { w.writeShort(first.itemMapId); })),
            std::string(ServerTexts::PICKED) + "Đậu Sương Mai");
  EXPECT_EQ(bagCount(kBean), 3 + 2);

  clock.ms += 5000;
  world.step();
  const int64_t killedAt = clock.ms + 1000;
  Ground second = decodeGround(*find(killWolf(), HostCmd::ITEM_DROPPED));
  EXPECT_NE(second.itemMapId, first.itemMapId);
  clock.ms = killedAt + 30000;
  auto removed = sentTo(world.step(), kFriendId, HostCmd::MAP_ITEM_REMOVED);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(HostReader(removed[0].payload).readShort(), second.itemMapId);
  EXPECT_EQ(infoOf(ask(HostCmd::PICK_ITEM, [&](HostWriter& w) { w.writeShort(second.itemMapId); })),
            ServerTexts::ITEM_GONE);
}

TEST_F(Combat, ExperiencePastTheLevelsNeedRaisesTheLevelHealsAndTeachesItsSkills) {
  ServerReply first = killWolf();
  EXPECT_FALSE(find(first, HostCmd::SKILL_LIST));
  clock.ms += 5000;
  world.step();
  ServerReply second = killWolf();  // 60 experience: level 11 and 10 over
  EXPECT_EQ(infoOf(second), std::string(ServerTexts::LEVEL_UP) + "11");
  const ServerOut* skills = find(second, HostCmd::SKILL_LIST);
  ASSERT_TRUE(skills);
  EXPECT_EQ(decodeSkills(*skills).size(), 3u);
  Experience e = decodeExperience(*find(second, HostCmd::EXPERIENCE));
  EXPECT_EQ(e.level, 11);
  EXPECT_EQ(e.exp, 10);
  EXPECT_EQ(me().level, 11);
  EXPECT_EQ(me().hpMax, 1010);
  EXPECT_EQ(me().hp, 1010);
  EXPECT_EQ(me().mpMax, 105);
  EXPECT_EQ(me().mp, 105);

  // Saved and read back with the rest of the character.
  ServerCharacter copy = me();
  copy.exp = 0;
  ServerSave::fromJson(ServerSave::toJson(me()), copy);
  EXPECT_EQ(copy.exp, 10);
  EXPECT_EQ(copy.level, 11);
}

TEST_F(Combat, AMonsterNoticesACharacterInReachAndHitsItOnceEveryInterval) {
  // The character stands 40 px from the wolf, out of the boss' 150 px.
  ServerReply noticed = world.step();
  EXPECT_TRUE(sentTo(noticed, kCharId, HostCmd::MONSTER_HIT).empty());  // it strikes one interval later
  clock.ms += 999;
  EXPECT_TRUE(sentTo(world.step(), kCharId, HostCmd::MONSTER_HIT).empty());
  clock.ms += 1;
  ServerReply hit = world.step();
  auto hits = sentTo(hit, kCharId, HostCmd::MONSTER_HIT);
  ASSERT_EQ(hits.size(), 1u);
  HostReader r(hits[0].payload);
  EXPECT_EQ(r.readInt(), kWolf);
  EXPECT_EQ(r.readInt(), kCharId);  // both stand in reach; the nearer is hit
  EXPECT_EQ(r.readInt(), 10);
  EXPECT_EQ(r.readInt(), 90);
  EXPECT_EQ(me().hp, 90);
  EXPECT_EQ(sentTo(hit, kCharId, HostCmd::CHAR_STATS).size(), 1u);
  EXPECT_EQ(sentTo(hit, kFriendId, HostCmd::MONSTER_HIT).size(), 1u);  // seen by the zone

  // Out of reach, nothing more comes; the other character, still in reach, becomes the target.
  ASSERT_TRUE(moveTo(620, 312).self.empty());
  clock.ms += 1000;
  world.step();
  clock.ms += 1000;
  ServerReply next = world.step();
  EXPECT_EQ(me().hp, 90);
  auto other = sentTo(next, kFriendId, HostCmd::MONSTER_HIT);
  ASSERT_EQ(other.size(), 1u);
  HostReader o(other[0].payload);
  o.readInt();
  EXPECT_EQ(o.readInt(), kFriendId);
}

TEST_F(Combat, AMonsterKillsTheCharacterIntoTheDeathStateAndTheDeadAreRefusedUntilHome) {
  ASSERT_TRUE(moveTo(700, 312).self.empty());  // in the boss' reach, out of the wolf's
  world.step();
  clock.ms += 1000;
  ServerReply blow = world.step();
  EXPECT_EQ(me().hp, 0);  // 100 HP against 400 damage
  auto info = sentTo(blow, kCharId, HostCmd::INFO);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(decodeText(info[0].payload), ServerTexts::KILLED);
  auto stats = sentTo(blow, kCharId, HostCmd::CHAR_STATS);
  ASSERT_EQ(stats.size(), 1u);
  EXPECT_EQ(HostReader(stats[0].payload).readInt(), 0);

  // Dead: no attack, no move; monsters let it be; the way home is open.
  EXPECT_EQ(infoOf(attack(0, kWolf)), ServerTexts::DEAD);
  EXPECT_EQ(infoOf(moveTo(720, 312)), ServerTexts::DEAD);
  clock.ms += 5000;
  EXPECT_EQ(hitsOn(world.step(), kCharId), 0);
  ServerReply home = ask(HostCmd::RETURN_HOME);
  ASSERT_TRUE(find(home, HostCmd::MAP_INFO)) << infoOf(home);
  EXPECT_EQ(me().hp, me().hpMax);
}

TEST_F(Combat, ABeanRestoresHpAndKiAsItsItemDataSays) {
  ASSERT_TRUE(moveTo(720, 312).self.empty());
  ASSERT_TRUE(find(attack(2, kBoss), HostCmd::MONSTER_HURT));
  ASSERT_EQ(me().mp, 70);
  ASSERT_EQ(me().hp, 100);
  // By template, as the hunter names its bean.
  ServerReply used = ask(HostCmd::ITEM_USE,
                         [](HostWriter& w) { w.writeByte(0), w.writeByte(1), w.writeByte(-1), w.writeShort(kBean); });
  EXPECT_TRUE(find(used, HostCmd::BAG));
  const ServerOut* stats = find(used, HostCmd::CHAR_STATS);
  ASSERT_TRUE(stats);
  HostReader r(stats->payload);
  EXPECT_EQ(r.readInt(), 1000);
  EXPECT_EQ(r.readInt(), 1000);
  EXPECT_EQ(r.readInt(), 100);
  EXPECT_EQ(me().mp, 100);
  EXPECT_EQ(bagCount(kBean), 2);
}

TEST(CombatDraws, TheSameSeedAndClockGiveTheSameDropsAndAnotherSeedOthers) {
  auto drops = [](uint64_t seed) {
    ManualClock clock;
    // Monsters that never strike, so the character lives through every kill.
    ServerWorld world(combatContent(R"([{"item": 13, "chance": 50}])", 0), clock.fn());
    world.setCombatSeed(seed);
    EXPECT_TRUE(world.enter(kAccount));
    std::string pattern;
    for (int kill = 0; kill < 24; ++kill) {
      bool dropped = false;
      for (int blow = 0; blow < 3; ++blow) {
        std::vector<uint8_t> payload;
        HostWriter w(payload);
        w.writeByte(0), w.writeByte(0), w.writeInt(kWolf);
        HostReader r(payload);
        ServerReply rep = world.handle(kCharId, HostCmd::ATTACK, r);
        for (const auto& m : rep.self) dropped = dropped || m.cmd == HostCmd::ITEM_DROPPED;
        clock.ms += 500;
      }
      pattern += dropped ? 'x' : '.';
      clock.ms += 5000;
      world.step();
    }
    return pattern;
  };
  const std::string a = drops(7);
  EXPECT_EQ(a, drops(7));
  EXPECT_NE(a, drops(8));
  EXPECT_NE(a.find('x'), std::string::npos);
  EXPECT_NE(a.find('.'), std::string::npos);
}

TEST(CombatContent, BrokenSkillsAndFightFiguresStopTheLoadWithTheEntryNamed) {
  struct Case {
    const char* file;
    const char* text;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"skills.json", R"({"skills": [{"templateId": 0, "name": "A", "damage": 1, "range": 9, "cooldownMs": 0},
                                     {"templateId": 0, "name": "B", "damage": 1, "range": 9, "cooldownMs": 0}]})",
       "skills[1]: skill template id repeated"},
      {"skills.json", R"({"skills": [{"templateId": 200, "name": "A", "damage": 1, "range": 9, "cooldownMs": 0}]})",
       "skills[0]: \"templateId\" = 200"},
      {"skills.json", R"({"skills": [], "levels": {"expToNext": [0]}})", "expToNext holds whole numbers from 1"},
      {"monsters.json", R"({"monsters": [{"templateId": 1, "name": "Sói", "hp": 10, "drops": [{"item": 8,
                                           "chance": 101}]}]})",
       "drops[0]: \"chance\" = 101"},
      {"monsters.json", R"({"monsters": [{"templateId": 1, "name": "Sói", "hp": 1000000000}]})",
       "too strong once super"},
  };
  for (const Case& c : cases) {
    auto files = contentFiles();
    files[c.file] = c.text;
    std::string error;
    EXPECT_FALSE(ServerContent::fromTexts(files, error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(CombatServer, TheServerStepsTheFightsByItselfAndDeliversTheMonstersHits) {
  ManualClock clock;
  ServerOptions o = testOptions();
  o.combatStepMs = 5;
  TestServer s(combatContent(), o, &clock);
  RawClient c(s.port());
  c.send(*loginMessage());
  ASSERT_TRUE(c.waitFor(HostCmd::PLAYER_INFO));
  // The server's own timer steps the world at the time of its clock, which the test moves on.
  std::optional<Received> hit;
  for (int i = 0; i < 100 && !hit; ++i) {
    clock.ms += 250;
    hit = c.waitFor(HostCmd::MONSTER_HIT, std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(hit);
  HostReader r(hit->payload);
  EXPECT_EQ(r.readInt(), kWolf);
  EXPECT_EQ(r.readInt(), kCharId);
  EXPECT_EQ(r.readInt(), 10);
}

TEST(CombatServer, StopEndsEvenWhenAStepIsDueAsItCancelsTheTimers) {
  // A step whose wait ended just before the cancel used to start its next wait, so stop() waited
  // for threads that never ran out of work. Many quick stops give the race its chances.
  ServerOptions o = testOptions();
  o.combatStepMs = 1;
  for (int i = 0; i < 40; ++i) {
    TestServer s(combatContent(), o);
    std::this_thread::yield();
    s.server->stop();
    EXPECT_EQ(s.server->sessionCount(), 0u);
  }
}

// The dev control's crowd: monsters of the map's kinds, copies of the content's server players and
// ground items, near the character or away from it, told to everyone in the zone and real to the fights.
class Crowd : public Combat {
 protected:
  Crowd()
      : Combat(combatContent(R"([{"item": 13, "chance": 100, "quantity": 2}])", 60,
                             {{"players.json", R"({"players": [{"charId": 9001, "name": "Mơ Hái Nấm", "map": 1,
                                 "route": [[220, 312], [760, 312]], "speed": 30}]})"}})) {}
  struct Told {
    std::vector<std::pair<int, int>> monsters;         // (mob id, x)
    std::vector<std::pair<std::string, int>> players;  // (name, x)
    std::vector<std::pair<int, int>> items;            // (owner, x)
  };
  static Told toldTo(const ServerReply& r, int charId) {
    Told t;
    for (const auto& [id, m] : r.others) {
      if (id != charId) continue;
      HostReader in(m.payload);
      if (m.cmd == HostCmd::MONSTER_STANDS) {
        const int mob = in.readInt();
        in.readShort();
        const int x = in.readShort(), y = in.readShort();
        EXPECT_EQ(y, 312) << "on the ground";
        t.monsters.emplace_back(mob, x);
      } else if (m.cmd == HostCmd::PLAYER_ENTER) {
        in.readInt();
        std::string name = in.readUTF();
        in.readByte(), in.readShort();
        t.players.emplace_back(std::move(name), in.readShort());
      } else if (m.cmd == HostCmd::ITEM_DROPPED) {
        in.readShort(), in.readShort();
        const int x = in.readShort();
        in.readShort();
        t.items.emplace_back(in.readInt(), x);
      }
    }
    return t;
  }
};

TEST_F(Crowd, NearFillsTheCharactersScreenAndTellsEveryoneInTheZone) {
  ServerWorld::ControlResult r = world.control(kCharId, "crowd near 12 4 6");
  ASSERT_TRUE(r.ok) << r.reply;
  for (int charId : {kCharId, kFriendId}) {
    const Told t = toldTo(r.out, charId);
    ASSERT_EQ(t.monsters.size(), 12u);
    ASSERT_EQ(t.players.size(), 4u);
    ASSERT_EQ(t.items.size(), 6u);
    for (const auto& [mob, x] : t.monsters) {
      EXPECT_GE(mob, 2) << "after the map's own two";
      EXPECT_LE(std::abs(x - 480), ServerWorld::kCrowdNearPx);
    }
    for (const auto& [owner, x] : t.items) {
      EXPECT_EQ(owner, -1) << "anyone's";
      EXPECT_LE(std::abs(x - 480), ServerWorld::kCrowdNearPx);
    }
    EXPECT_EQ(t.players.front().first, "Mơ Hái Nấm 1");
    EXPECT_EQ(t.players.back().first, "Mơ Hái Nấm 4");
  }
  // The new monsters are the fights' own: they stand in the zone's information, and an attack on one
  // is answered as on any other.
  const MapInfo here = look();
  EXPECT_EQ(here.mobIds.size(), 14u);
  EXPECT_EQ(here.itemIds.size(), 2u + 6u) << "the map's own two and the crowd's";
  const int nearest = toldTo(r.out, kCharId).monsters[5].first;
  ServerReply hit = attack(0, nearest);
  EXPECT_TRUE(find(hit, HostCmd::MONSTER_HURT)) << infoOf(hit);
  // The crowd's players walk: a step later they are told moving.
  clock.ms += 3000;
  ServerReply later = world.step();
  int moves = 0;
  for (const auto& [id, m] : later.others) moves += id == kCharId && m.cmd == HostCmd::PLAYER_MOVE;
  EXPECT_GE(moves, 4);
}

TEST_F(Crowd, FarKeepsAwayFromTheCharacterAndAMapWithoutRoomIsRefused) {
  // Map 0 is 960 px wide and the character stands at 480: nothing is 560 px away from it.
  ServerWorld::ControlResult r = world.control(kCharId, "crowd far 5 0 0");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.reply, "the map has no room away from the character");
  EXPECT_EQ(look().mobIds.size(), 2u) << "nothing added";
  // At the map's side the far stretch is the other side's.
  moveTo(40, 312);
  r = world.control(kCharId, "crowd far 10 2 3");
  ASSERT_TRUE(r.ok) << r.reply;
  const Told t = toldTo(r.out, kCharId);
  ASSERT_EQ(t.monsters.size(), 10u);
  for (const auto& [mob, x] : t.monsters) EXPECT_GE(x - 40, ServerWorld::kCrowdFarPx);
  for (const auto& [name, x] : t.players) EXPECT_GE(x - 40, ServerWorld::kCrowdFarPx - 60);
}

TEST_F(Crowd, WordsOutOfBoundsAreRefusedWithTheUsage) {
  for (const char* words : {"crowd", "crowd near 1 2", "crowd close 1 1 1", "crowd near -1 0 0", "crowd near 1 1 x",
                            "crowd near 2001 0 0", "crowd near 0 201 0", "crowd near 0 0 256"}) {
    ServerWorld::ControlResult r = world.control(kCharId, words);
    EXPECT_FALSE(r.ok) << words;
    EXPECT_EQ(r.reply, "crowd wants near|far MONSTERS PLAYERS ITEMS") << words;
  }
  // Past the map's limit of spawns, over several crowds.
  ASSERT_TRUE(world.control(kCharId, "crowd near 1990 0 0").ok);
  ServerWorld::ControlResult r = world.control(kCharId, "crowd near 10 0 0");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.reply, "a map holds at most 2000 monsters");
}

TEST_F(Crowd, HpSetsTheCharactersHpAndIsRefusedWhileItIsDead) {
  ServerWorld::ControlResult r = world.control(kCharId, "hp 5000");
  ASSERT_TRUE(r.ok) << r.reply;
  EXPECT_EQ(me().hp, 5000);
  EXPECT_EQ(me().hpMax, 5000);
  EXPECT_TRUE(find(r.out.self, HostCmd::CHAR_STATS));
  ASSERT_TRUE(world.control(kCharId, "hp 50 100").ok);
  EXPECT_EQ(me().hp, 50);
  EXPECT_EQ(me().hpMax, 100);
  EXPECT_FALSE(world.control(kCharId, "hp 0").ok);
  ASSERT_TRUE(world.control(kCharId, "kill").ok);
  r = world.control(kCharId, "hp 100");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(me().hp, 0);
}

namespace {

// A hunter meets a captcha every second kill.
class KillCaptcha : public Combat {
 protected:
  KillCaptcha()
      : Combat(combatContent(
            R"([])", 60,
            {{"captcha.json",
              R"({"everyKills": 2, "pictures": [{"picture": "/captcha/0.png", "answer": "12345"}]})"}})) {}
  // Kills the wolf (standing again first); whether the killing blow's reply set a captcha.
  bool killSetsCaptcha() {
    clock.ms += 6000;  // past the wolf's respawn
    world.step();
    ServerReply r = killWolf();
    const ServerOut* m = find(r, HostCmd::CAPTCHA);
    return m && !m->payload.empty() && m->payload[0] == 0;
  }
};

}  // namespace

TEST_F(KillCaptcha, EverySoManyKillsSetACaptchaButNotWhileOneIsOpen) {
  EXPECT_FALSE(killSetsCaptcha());
  EXPECT_TRUE(killSetsCaptcha()) << "the second kill";
  // One is open: the hunt waits for the answer, so no kill can stack another.
  clock.ms += 6000;
  world.step();
  for (int i = 0; i < 3; ++i) {
    ServerReply held = attack(0, kWolf);
    EXPECT_EQ(infoOf(held), ServerTexts::CAPTCHA_FIRST);
    EXPECT_FALSE(find(held, HostCmd::MONSTER_HURT));
    EXPECT_FALSE(find(held, HostCmd::CAPTCHA));
    clock.ms += 500;
  }
  ServerReply solved = ask(HostCmd::CAPTCHA_ANSWER, [](HostWriter& w) { w.writeUTF("12345"); });
  ASSERT_TRUE(find(solved, HostCmd::CAPTCHA));
  EXPECT_FALSE(killSetsCaptcha()) << "the count starts again after the captcha";
  EXPECT_TRUE(killSetsCaptcha());
}
