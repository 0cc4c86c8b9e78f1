// The hunter's settings as the hunter reads them, and the return trip under the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "automation/AutoXmap.h"
#include "automation/PickMob.h"
#include "host/HostHooks.h"
#include "host/game/HostItem.h"
#include "host/net/HostRequests.h"
#include "host/toolkit/HostModTools.h"
#include "host/ui/HostInfo.h"
#include "tests/automation/TravelWorld.h"

namespace {

// [SECTION] Settings and the hunter

TEST(PickMobSettings, DefaultsAndSharedStorage) {
  EXPECT_FALSE(PickMob::tanSat);
  EXPECT_FALSE(PickMob::tsPlayer);
  EXPECT_FALSE(PickMob::neSieuQuai);
  EXPECT_TRUE(PickMob::vuotDiaHinh);
  EXPECT_TRUE(PickMob::telePem);
  EXPECT_FALSE(PickMob::isGoBack);
  EXPECT_EQ(PickMob::mapGoback, 0);
  EXPECT_EQ(PickMob::zoneGoback, 0);
  EXPECT_TRUE(PickMob::IdMobsTanSat.empty());
  EXPECT_TRUE(PickMob::TypeMobsTanSat.empty());
  EXPECT_EQ(PickMob::IdSkillsTanSat, (std::vector<int8_t>{0, 2, 17, 4, 13}));
  EXPECT_TRUE(PickMob::IsAutoPickItems);
  EXPECT_TRUE(PickMob::IsPickItemsAll);
  EXPECT_FALSE(PickMob::IsPickItemsDis);
  EXPECT_TRUE(PickMob::IsLimitTimesPickItem);
  EXPECT_EQ(PickMob::TimesAutoPickItemMax, 20);
  EXPECT_TRUE(PickMob::IdItemPicks.empty());
  EXPECT_EQ(PickMob::IdItemBlocks, (std::vector<int16_t>{225, 353, 354, 355, 356, 357, 358, 359, 360, 362}));
  EXPECT_TRUE(PickMob::TypeItemPicks.empty());
  EXPECT_TRUE(PickMob::TypeItemBlock.empty());
  EXPECT_EQ(PickMob::HpBuff, 0);
  EXPECT_EQ(PickMob::MpBuff, 0);
  // The same storage as the host's hunter reads.
  PickMob::tanSat = true;
  PickMob::IdItemBlocks.clear();
  EXPECT_TRUE(HostMobHunter::settings.tanSat);
  EXPECT_TRUE(HostMobHunter::settings.idItemBlocks.empty());
}

class HunterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostItemTemplates::add({1, "Ngọc", 0, "", 9});
    HostItemTemplates::add({2, "Vàng", 0, "", 3});
    HostItemTemplates::add({225, "Đá", 0, "", 3});
    HostItemTemplates::add({355, "Vỏ", 0, "", 3});
    HostCharacter::me()->charId = 50;
  }
  AutomationTestHost host;
};

TEST_F(HunterTest, ItemFiltersApplyInOrderAndAllMustPass) {
  struct Case {
    const char* what;
    std::vector<int16_t> picks, blocks;
    std::vector<int8_t> typePicks, typeBlocks;
    int templateId;
    bool picked;
  } cases[] = {
      {"defaults: an ordinary item", {}, {225, 353, 354, 355, 356, 357, 358, 359, 360, 362}, {}, {}, 2, true},
      {"defaults: 225 blocked", {}, {225, 353, 354, 355, 356, 357, 358, 359, 360, 362}, {}, {}, 225, false},
      {"defaults: 355 blocked", {}, {225, 353, 354, 355, 356, 357, 358, 359, 360, 362}, {}, {}, 355, false},
      {"225 picked once unblocked", {}, {}, {}, {}, 225, true},
      {"one pick id restricts", {1}, {}, {}, {}, 2, false},
      {"the pick id passes", {1}, {}, {}, {}, 1, true},
      {"a pick id still blocked", {225}, {225}, {}, {}, 225, false},
      {"type picks restrict", {}, {}, {9}, {}, 2, false},
      {"type pick passes", {}, {}, {9}, {}, 1, true},
      {"type block", {}, {}, {}, {3}, 2, false},
      {"type pick and block", {}, {}, {9}, {9}, 1, false},
      {"unknown template passes no type pick", {}, {}, {9}, {}, 999, false},
      {"unknown template passes the rest", {}, {}, {}, {3}, 999, true},
  };
  for (const auto& c : cases) {
    PickMob::IdItemPicks = c.picks;
    PickMob::IdItemBlocks = c.blocks;
    PickMob::TypeItemPicks = c.typePicks;
    PickMob::TypeItemBlock = c.typeBlocks;
    HostItemMap item;
    item.templateId = c.templateId;
    EXPECT_EQ(HostMobHunter::canPick(item), c.picked) << c.what;
  }
}

TEST_F(HunterTest, OwnershipAttemptsAndTheSwitch) {
  HostItemMap mine{1, 2, 0, 0, 50, 0}, theirs{2, 2, 0, 0, 77, 0}, free{3, 2, 0, 0, -1, 0};
  EXPECT_TRUE(HostMobHunter::canPick(theirs));
  PickMob::IsPickItemsAll = false;
  EXPECT_FALSE(HostMobHunter::canPick(theirs));
  EXPECT_TRUE(HostMobHunter::canPick(mine));
  EXPECT_TRUE(HostMobHunter::canPick(free));
  free.pickAttempts = 20;
  EXPECT_TRUE(HostMobHunter::canPick(free));
  free.pickAttempts = 21;
  EXPECT_FALSE(HostMobHunter::canPick(free));
  PickMob::IsLimitTimesPickItem = false;
  EXPECT_TRUE(HostMobHunter::canPick(free));
  PickMob::IsAutoPickItems = false;
  EXPECT_FALSE(HostMobHunter::canPick(mine));
}

TEST_F(HunterTest, BeansAtTheThresholdsWhileOneIsHeld) {
  HostItemTemplates::add({60, "Đậu", 0, "", 6});
  HostMobHunter::beanTemplateIds = {60};
  HostCharacter& me = *HostCharacter::me();
  me.hpMax = 1000, me.mpMax = 200;
  struct Case {
    int hpBuff, mpBuff, hp, mp;
    bool bean;
  } cases[] = {{0, 0, 1000, 200, false}, {0, 0, 1, 1, false},     {0, 0, 500, 0, true},    {30, 0, 300, 200, true},
               {30, 0, 301, 200, false}, {0, 50, 900, 100, true}, {0, 50, 900, 101, false}};
  for (const auto& c : cases) {
    PickMob::HpBuff = c.hpBuff, PickMob::MpBuff = c.mpBuff;
    me.hp = c.hp, me.mp = c.mp;
    EXPECT_EQ(HostMobHunter::needsBean(me), c.bean) << c.hpBuff << " " << c.mpBuff << " " << c.hp << " " << c.mp;
  }
  // Needed but none held: nothing used.
  me.mp = 0;
  host.frame();
  EXPECT_EQ(host.countSent(HostCmd::ITEM_USE), 0);
  auto bean = std::make_shared<HostItem>();
  bean->template_ = HostItemTemplates::get(60);
  bean->quantity = 3;
  bean->bagIndex = 4;
  me.bag = {nullptr, bean};
  host.frame();
  ASSERT_EQ(host.countSent(HostCmd::ITEM_USE), 1);
  EXPECT_EQ(host.connection.sent.back().payload, (std::vector<uint8_t>{0, 1, 4}));
}

TEST_F(HunterTest, TargetsSkillsAndTelePem) {
  HostCharacter& me = *HostCharacter::me();
  me.x = 100, me.y = 200, me.mp = 50;
  PickMob::tanSat = true;
  PickMob::vuotDiaHinh = false;
  HostGameScreen::monsters = {{1, 7, 110, 200, 10, 10, false}, {2, 8, 300, 200, 10, 10, true}};
  HostMobHunter::skills = {{0, 10, 0, 1}, {17, 10, 0, 5}, {9, 0, 0, 99}, {4, 80, 0, 50}};
  std::vector<std::pair<int, int>> attacks;
  HostMobHunter::attack = [&](const HostHuntTarget& t, int skill) { attacks.push_back({t.id, skill}); };
  HostGameScreen::itemsOnMap.clear();

  host.frame();  // nearest monster, the best usable skill in the list (9 is not in it, 4 costs too much)
  ASSERT_EQ(attacks.size(), 1u);
  EXPECT_EQ(attacks[0], std::make_pair(1, 17));
  EXPECT_EQ(me.x, 100);  // 10 px across: no jump

  PickMob::IdMobsTanSat = {2};
  host.clock.advance(HostMobHunter::kAttackPauseMs);
  host.frame();
  ASSERT_EQ(attacks.size(), 2u);
  EXPECT_EQ(attacks[1].first, 2);
  EXPECT_EQ(me.x, 300);  // jumped: more than 19 px across

  PickMob::neSieuQuai = true;  // monster 2 is a super monster
  host.clock.advance(HostMobHunter::kAttackPauseMs);
  host.frame();
  EXPECT_EQ(attacks.size(), 2u);

  PickMob::neSieuQuai = false;
  PickMob::IdMobsTanSat.clear();
  PickMob::TypeMobsTanSat = {7};
  me.x = 110, me.y = 180;  // exactly 20 up: jump
  host.clock.advance(HostMobHunter::kAttackPauseMs);
  host.frame();
  ASSERT_EQ(attacks.size(), 3u);
  EXPECT_EQ(attacks[2].first, 1);
  EXPECT_EQ(me.y, 200);

  PickMob::telePem = false;
  me.x = 400;
  host.clock.advance(HostMobHunter::kAttackPauseMs);
  host.frame();
  EXPECT_EQ(me.x, 400);
}

TEST_F(HunterTest, NoHuntingWhileAJourneyRunsOrWhileDead) {
  PickMob::tanSat = true;
  HostGameScreen::monsters = {{1, 7, 110, 200, 10, 10, false}};
  HostMobHunter::skills = {{0, 0, 0, 1}};
  int attacks = 0;
  HostMobHunter::attack = [&](const HostHuntTarget&, int) { ++attacks; };
  HostModTools::updateSwitch = false;  // the journey stays as it is
  HostMapTravel::startRunToMap(99);
  host.frame();
  EXPECT_EQ(attacks, 0);
  HostMapTravel::finish();
  HostCharacter::me()->hp = 0;
  host.frame();
  EXPECT_EQ(attacks, 0);
  HostCharacter::me()->hp = 1;
  host.frame();
  EXPECT_EQ(attacks, 1);
}

// The server's captcha wants the player: the hunter neither attacks nor picks until it is solved.
TEST_F(HunterTest, NoHuntingWhileACaptchaIsShownAndHuntingAgainAfter) {
  PickMob::tanSat = true;
  HostGameScreen::monsters = {{1, 7, 110, 200, 10, 10, false}};
  HostGameScreen::itemsOnMap = {{5, 1, 100, 200, -1, 0}};
  HostMobHunter::skills = {{0, 0, 0, 1}};
  int attacks = 0;
  HostMobHunter::attack = [&](const HostHuntTarget&, int) { ++attacks; };
  HostGameScreen::captchaMob = true;
  for (int i = 0; i < 120; ++i) {
    host.frame();
    host.clock.advance(HostMobHunter::kPickPauseMs);
  }
  EXPECT_EQ(attacks, 0);
  EXPECT_EQ(host.countSent(HostCmd::PICK_ITEM), 0);
  EXPECT_EQ(HostGameScreen::itemsOnMap[0].pickAttempts, 0);
  HostGameScreen::captchaMob = false;
  host.frame();
  EXPECT_EQ(host.countSent(HostCmd::PICK_ITEM), 1) << "the item first, as ever";
  HostGameScreen::itemsOnMap.clear();
  host.clock.advance(HostMobHunter::kPickPauseMs);
  host.frame();
  EXPECT_EQ(attacks, 1);
}

// A map strewn with items the hunter may not pick: the list of those it may is made once, not every
// frame, and is made again as soon as the settings, the items or the templates say otherwise.
TEST_F(HunterTest, TheGroundItemsAreSortedOnceAndAgainOnlyWhenSomethingChanged) {
  auto pickedId = [&] {
    const auto& p = host.connection.sent.back().payload;
    return p.size() == 2 ? static_cast<int16_t>(p[0] << 8 | p[1]) : -1;
  };
  std::vector<HostItemMap> items;
  for (int i = 0; i < 400; ++i) items.push_back({100 + i, 225, 10 * i, 200, -1, 0});
  HostGameScreen::itemsOnMap = items;
  ++HostGameScreen::itemsStamp;
  uint64_t builds = HostMobHunter::pickListBuilds();
  for (int i = 0; i < 50; ++i) {
    host.frame();
    host.clock.advance(HostMobHunter::kPickPauseMs);
  }
  EXPECT_EQ(host.countSent(HostCmd::PICK_ITEM), 0);
  EXPECT_EQ(HostMobHunter::pickListBuilds(), builds + 1) << "a steady map is listed once";

  PickMob::IdItemBlocks.clear();  // the menus change the settings in place
  host.frame();
  ASSERT_EQ(host.countSent(HostCmd::PICK_ITEM), 1);
  EXPECT_EQ(pickedId(), 100) << "the first of the list, as ever";

  // Attempts past the limit give an item up and the next one in the list follows, with no new list.
  builds = HostMobHunter::pickListBuilds();
  for (int i = 0; i < PickMob::TimesAutoPickItemMax + 1; ++i) {
    host.clock.advance(HostMobHunter::kPickPauseMs);
    host.frame();
  }
  EXPECT_EQ(pickedId(), 101);
  EXPECT_EQ(HostMobHunter::pickListBuilds(), builds);

  // An item changed in place (a new drop on the same id) is seen through the stamp.
  HostGameScreen::itemsOnMap[1].templateId = 355;
  ++HostGameScreen::itemsStamp;
  PickMob::IdItemBlocks = {355};
  host.clock.advance(HostMobHunter::kPickPauseMs);
  host.frame();
  EXPECT_EQ(pickedId(), 102);

  // New templates: an unknown type becomes a blocked one.
  HostGameScreen::itemsOnMap[2].templateId = 999;
  ++HostGameScreen::itemsStamp;
  PickMob::TypeItemBlock = {4};
  host.clock.advance(HostMobHunter::kPickPauseMs);
  host.frame();
  EXPECT_EQ(pickedId(), 102);
  HostItemTemplates::add({999, "Lá", 0, "", 4});
  host.clock.advance(HostMobHunter::kPickPauseMs);
  host.frame();
  EXPECT_EQ(pickedId(), 103);

  // Another character: the ownership filter reads its id.
  PickMob::IsPickItemsAll = false;
  HostGameScreen::itemsOnMap[3].ownerId = 50;
  for (size_t i = 4; i < HostGameScreen::itemsOnMap.size(); ++i) HostGameScreen::itemsOnMap[i].ownerId = 77;
  ++HostGameScreen::itemsStamp;
  host.clock.advance(HostMobHunter::kPickPauseMs);
  host.frame();
  EXPECT_EQ(pickedId(), 103);
  HostCharacter::me()->charId = 77;
  host.clock.advance(HostMobHunter::kPickPauseMs);
  host.frame();
  EXPECT_EQ(pickedId(), 104);
}

// [SECTION] Go-back command and the return trip

// A world in which the home of race 1 (map 22) leads over map 2 to map 3, where the character hunts.
HostWorld homeWorld() {
  HostWorld w;
  w.maps = {{22, "Nhà", {2}}, {2, "Đồi B", {22, 3}}, {3, "Rừng C", {2}}, {21, "Nhà 0", {}}, {23, "Nhà 2", {}}};
  return w;
}

class GoBackTest : public ::testing::Test {
 protected:
  static constexpr int64_t kFrameMs = 100;  // every wait of the trip is a multiple of this

  void SetUp() override {
    world.load(3);
    HostTileMap::zoneID = 2;
    HostCharacter& me = *HostCharacter::me();
    me.race = 1;
    me.x = 300, me.y = 180;
    HostHooks::table().requestSent = [this](const HostMessage& m) {
      log.push_back({HostClock::nowMillis() - t0, m.command()});
    };
    HostHooks::table().gameKey = [this, previous = HostHooks::table().gameKey](int code) {
      if (code == HostKey::CODE_FIRE) keys.push_back(HostClock::nowMillis() - t0);
      return previous ? previous(code) : false;
    };
    HostHooks::table().toolkitUpdate = [this, previous = HostHooks::table().toolkitUpdate] {
      ++toolkitFrames;
      if (previous) previous();
    };
    HostModTools::requestReturnHome = [this] {
      ++homeRequests;
      world.load(22);
      HostCharacter::me()->hp = 1;
    };
  }
  void TearDown() override { HostHooks::table().requestSent = nullptr; }

  // One 100 ms frame, with the server's answers after it.
  void frame() {
    host.frame();
    host.clock.advance(kFrameMs - 16);
    world.serve();
    for (; zoneServed < host.connection.sent.size(); ++zoneServed) {
      const auto& s = host.connection.sent[zoneServed];
      if (s.cmd == HostCmd::CHANGE_ZONE && ++zoneAsks >= zoneFullFor + 1) HostTileMap::zoneID = s.payload[0];
    }
  }
  void runFor(int64_t ms) {
    for (int64_t t = 0; t < ms; t += kFrameMs) frame();
  }
  void dieAndGoBack() {
    HostCharacter::me()->hp = 0;
    t0 = HostClock::nowMillis();
    HostModTools::goBackCommand();
  }

  AutomationTestHost host;
  TravelWorld world{host, homeWorld()};
  int64_t t0 = 0;
  std::vector<std::pair<int64_t, int8_t>> log;  // (ms after the command, command code)
  std::vector<int64_t> keys;
  int toolkitFrames = 0, homeRequests = 0;
  size_t zoneServed = 0;
  int zoneAsks = 0, zoneFullFor = 1;  // the zone is full for the first request
};

TEST_F(GoBackTest, SwitchedOnWhileAliveOnlyRecordsThePlace) {
  HostModTools::goBackCommand();
  EXPECT_TRUE(PickMob::isGoBack);
  EXPECT_EQ(PickMob::mapGoback, 3);
  EXPECT_EQ(PickMob::zoneGoback, 2);
  EXPECT_EQ(PickMob::xGoback, 300);
  EXPECT_EQ(PickMob::yGoback, 180);
  EXPECT_EQ(HostInfo::topInfos.back(), "Quay về: Rừng C khu 2 (300, 180)");
  runFor(20'000);
  EXPECT_TRUE(host.connection.sent.empty());
  EXPECT_EQ(homeRequests, 0);
  EXPECT_FALSE(HostTaskRunner::isRunning(HostMobHunter::kGoBackTask));
  HostModTools::goBackCommand();
  EXPECT_FALSE(PickMob::isGoBack);
}

TEST_F(GoBackTest, FromDeathToTheRecordedMapZoneAndSpot) {
  PickMob::IsAutoPickItems = false;  // the hunter's own picking after the trip is not under test
  HostGameScreen::magicTree = {false, 3};
  HostGameScreen::itemsOnMap = {{11, 2, 100, 240, -1, 0}, {12, 2, 400, 240, -1, 0}};
  dieAndGoBack();
  EXPECT_EQ(homeRequests, 1);
  EXPECT_EQ(HostTileMap::mapID, 22);
  runFor(20'000);
  using L = std::vector<std::pair<int64_t, int8_t>>;
  L expected = {
      {5000, HostCmd::MAGIC_TREE},   {6500, HostCmd::CHAR_MOVE},    {7500, HostCmd::PICK_ITEM},  // first item
      {8500, HostCmd::CHAR_MOVE},    {9500, HostCmd::PICK_ITEM},                                 // second item
      {10500, HostCmd::CHAR_MOVE},   {10500, HostCmd::CHANGE_MAP},                               // the journey: 22 -> 2
      {10600, HostCmd::CHAR_MOVE},   {10600, HostCmd::CHANGE_MAP},                               // 2 -> 3
      {11700, HostCmd::CHANGE_ZONE}, {12700, HostCmd::CHANGE_ZONE},  // full once, asked again a second later
      {15700, HostCmd::CHAR_MOVE},                                   // the recorded spot, 2 s after the zone
  };
  EXPECT_EQ(log, expected);
  EXPECT_EQ(keys, std::vector<int64_t>{5500});
  EXPECT_EQ(host.connection.sent[2].payload, (std::vector<uint8_t>{0, 11}));
  EXPECT_EQ(host.connection.sent[4].payload, (std::vector<uint8_t>{0, 12}));
  EXPECT_EQ(host.connection.sent[9].payload, std::vector<uint8_t>{2});
  EXPECT_EQ(HostTileMap::mapID, 3);
  EXPECT_EQ(HostTileMap::zoneID, 2);
  EXPECT_EQ(HostCharacter::me()->x, 300);
  EXPECT_EQ(HostCharacter::me()->y, 180);
  EXPECT_TRUE(HostGameScreen::isAutoPlay);
  EXPECT_FALSE(HostTaskRunner::isRunning(HostMobHunter::kGoBackTask));
  // The frame loop ran every frame of the trip.
  EXPECT_EQ(toolkitFrames, 200);
}

// The return trip went on picking and travelling under a captcha, which the hunter and the journey
// wait for: it holds after its wait until the captcha is gone, then goes on where it was.
TEST_F(GoBackTest, ACaptchaHoldsTheTripUntilItIsGoneAndTheTripThenGoesOn) {
  PickMob::IsAutoPickItems = false;
  HostGameScreen::magicTree = {false, 3};
  HostGameScreen::itemsOnMap = {{11, 2, 100, 240, -1, 0}, {12, 2, 400, 240, -1, 0}};
  dieAndGoBack();
  runFor(7000);  // the tree is harvested, the first item is walked to
  ASSERT_EQ(log.back(), std::make_pair(int64_t{6500}, HostCmd::CHAR_MOVE));
  HostGameScreen::captchaMob = true;
  const size_t before = log.size();
  runFor(23'000);
  EXPECT_EQ(log.size(), before) << "nothing is sent while the captcha is shown";
  EXPECT_EQ(HostTileMap::mapID, 22);
  EXPECT_TRUE(HostTaskRunner::isRunning(HostMobHunter::kGoBackTask));

  HostGameScreen::captchaMob = false;
  runFor(20'000);
  ASSERT_GT(log.size(), before);
  EXPECT_EQ(log[before].second, HostCmd::PICK_ITEM) << "the step it held before";
  EXPECT_GE(log[before].first, 30'000);
  EXPECT_EQ(host.connection.sent[before].payload, (std::vector<uint8_t>{0, 11}));
  EXPECT_EQ(HostTileMap::mapID, 3);
  EXPECT_EQ(HostTileMap::zoneID, 2);
  EXPECT_EQ(HostCharacter::me()->x, 300);
  EXPECT_TRUE(HostGameScreen::isAutoPlay);
  EXPECT_FALSE(HostTaskRunner::isRunning(HostMobHunter::kGoBackTask));
}

// A return trip whose journey never arrives (the connection is down, or every exit is refused) used
// to wait for the map forever; a zone that stays full was asked for forever.
TEST_F(GoBackTest, ATripWhoseJourneyGivesUpEndsWithTheJourneysReason) {
  PickMob::IsAutoPickItems = false;
  world.refuseChanges = true;
  // Info lines leave after a few seconds: the reason is read as it comes.
  bool told = false;
  auto previous = HostHooks::table().topInfoFilter;
  HostHooks::table().topInfoFilter = [&told, previous](const std::string& t) {
    told = told || t == HostMapTravel::kNoWayText;
    if (previous) previous(t);
  };
  dieAndGoBack();
  runFor(60'000);
  HostHooks::table().topInfoFilter = previous;
  EXPECT_FALSE(HostTaskRunner::isRunning(HostMobHunter::kGoBackTask));
  EXPECT_FALSE(HostMapTravel::flags.isXmapRunning);
  EXPECT_EQ(HostTileMap::mapID, 22);
  EXPECT_TRUE(told);
  EXPECT_EQ(host.countSent(HostCmd::CHANGE_MAP), HostMapTravel::kMaxFailedChanges);
}

TEST_F(GoBackTest, AZoneThatStaysFullIsAskedForAFewTimesThenTheTripEnds) {
  PickMob::IsAutoPickItems = false;
  zoneFullFor = 1000;
  dieAndGoBack();
  runFor(60'000);
  EXPECT_FALSE(HostTaskRunner::isRunning(HostMobHunter::kGoBackTask));
  EXPECT_EQ(HostTileMap::mapID, 3);
  EXPECT_EQ(host.countSent(HostCmd::CHANGE_ZONE), PickMob::ZONE_TRIES);
}

TEST_F(GoBackTest, TreeHarvestOnlyOnTheHomeMapOfTheRace) {
  struct Case {
    int map, race;
    bool updating;
    int beans;
    bool harvest;
  } cases[] = {{21, 0, false, 1, true}, {22, 1, false, 5, true},  {23, 2, false, 1, true}, {21, 1, false, 5, false},
               {22, 1, true, 5, false}, {22, 1, false, 0, false}, {3, 1, false, 5, false}};
  for (const auto& c : cases) {
    host.connection.sent.clear();
    log.clear();
    HostModTools::requestReturnHome = [&] {
      world.load(c.map);
      HostCharacter::me()->hp = 1;
    };
    HostGameScreen::itemsOnMap.clear();
    HostGameScreen::magicTree = {c.updating, c.beans};
    HostCharacter::me()->race = c.race;
    PickMob::isGoBack = false;
    dieAndGoBack();
    runFor(5100);
    bool harvested = !log.empty() && log[0].second == HostCmd::MAGIC_TREE;
    EXPECT_EQ(harvested, c.harvest) << c.map << " race " << c.race;
    HostTaskRunner::cancelAll();
    HostMapTravel::finish();
  }
}

TEST_F(GoBackTest, AlreadyThereAfterThePicksPlacesTheCharacterTwoSecondsLater) {
  HostModTools::requestReturnHome = [] { HostCharacter::me()->hp = 1; };  // revived on the spot
  HostGameScreen::itemsOnMap.clear();
  dieAndGoBack();
  HostCharacter::me()->x = 10;
  runFor(8000);
  using L = std::vector<std::pair<int64_t, int8_t>>;
  EXPECT_EQ(log, (L{{7000, HostCmd::CHAR_MOVE}}));
  EXPECT_EQ(HostCharacter::me()->x, 300);
  EXPECT_TRUE(HostGameScreen::isAutoPlay);
}

TEST_F(GoBackTest, ItemsPickedInListOrderWithTheListReadAfresh) {
  HostModTools::requestReturnHome = [] { HostCharacter::me()->hp = 1; };
  HostGameScreen::itemsOnMap = {{11, 2, 100, 240, -1, 0}};
  dieAndGoBack();
  runFor(5000);
  // A drop that lands during the trip is picked too.
  HostGameScreen::itemsOnMap.push_back({12, 2, 150, 240, -1, 0});
  runFor(5000);
  std::vector<int> picked;
  for (const auto& s : host.connection.sent)
    if (s.cmd == HostCmd::PICK_ITEM) picked.push_back(s.payload[1]);
  EXPECT_EQ(picked, (std::vector<int>{11, 12}));
}

TEST_F(GoBackTest, SwitchingTheOptionOffEndsTheTrip) {
  dieAndGoBack();
  runFor(1000);
  ASSERT_TRUE(HostTaskRunner::isRunning(HostMobHunter::kGoBackTask));
  HostModTools::goBackCommand();
  EXPECT_FALSE(PickMob::isGoBack);
  EXPECT_FALSE(HostTaskRunner::isRunning(HostMobHunter::kGoBackTask));
  runFor(20'000);
  EXPECT_TRUE(host.connection.sent.empty());
  EXPECT_FALSE(HostGameScreen::isAutoPlay);
}

}  // namespace

namespace {

TEST_F(GoBackTest, ZoneAnsweredDuringTheWaitIsNotAskedAgain) {
  PickMob::IsAutoPickItems = false;
  zoneFullFor = 0;  // the first request is granted
  HostModTools::requestReturnHome = [] { HostCharacter::me()->hp = 1; };
  HostGameScreen::itemsOnMap.clear();
  dieAndGoBack();
  HostTileMap::zoneID = 5;
  runFor(10'000);
  EXPECT_EQ(host.countSent(HostCmd::CHANGE_ZONE), 1);
  EXPECT_EQ(HostTileMap::zoneID, 2);
  EXPECT_TRUE(HostGameScreen::isAutoPlay);
}

}  // namespace
