// The map-travel front end and the host's travel engine on a small test world.
#include <gtest/gtest.h>

#include <stdexcept>

#include "automation/AutoXmap.h"
#include "host/game/HostGameMessages.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostItem.h"
#include "host/net/HostDispatcher.h"
#include "host/ui/HostCommand.h"
#include "host/ui/HostInfo.h"
#include "tests/automation/TravelWorld.h"

namespace {

bool infoShown(const std::string& text) {
  for (const auto& t : HostInfo::topInfos)
    if (t == text) return true;
  return false;
}

void giveItem(int templateId, int bagIndex) {
  HostItemTemplates::add({templateId, "Capsule " + std::to_string(templateId), 0, "", 0});
  auto item = std::make_shared<HostItem>();
  item->template_ = HostItemTemplates::get(templateId);
  item->quantity = 1;
  item->bagIndex = bagIndex;
  auto& bag = HostCharacter::me()->bag;
  if (bag.size() <= static_cast<size_t>(bagIndex)) bag.resize(static_cast<size_t>(bagIndex) + 1);
  bag[static_cast<size_t>(bagIndex)] = item;
}

std::vector<uint8_t> payloadOf(const AutomationTestHost& host, int8_t cmd) {
  for (const auto& s : host.connection.sent)
    if (s.cmd == cmd) return s.payload;
  return {};
}

}  // namespace

TEST(MapTravel, AWayOverThreeMapsGoesMapByMapAndEnds) {
  AutomationTestHost host;
  TravelWorld world(host);
  world.load(1);
  HostMapTravel::startRunToMap(3);
  world.run(200);
  EXPECT_EQ(HostTileMap::mapID, 3);
  EXPECT_FALSE(AutoXmap::IsXmapRunning);
  // Move to the exit (reported to the server), then ask for the change; once per map.
  std::vector<int8_t> expected = {HostCmd::CHAR_MOVE, HostCmd::CHANGE_MAP, HostCmd::CHAR_MOVE, HostCmd::CHANGE_MAP};
  EXPECT_EQ(host.sentCodes(), expected);
}

TEST(MapTravel, ExitsFoundByTheirOrderWhenTheMapDoesNotMarkThem) {
  AutomationTestHost host;
  TravelWorld world(host, TravelWorld::chain(), false);
  world.load(3);
  HostMapTravel::startRunToMap(1);
  world.run(200);
  EXPECT_EQ(HostTileMap::mapID, 1);
  EXPECT_EQ(host.countSent(HostCmd::CHANGE_MAP), 2);
}

TEST(MapTravel, WaitsForTheNewMapBeforeTheNextStepAndAsksAgainAfterARefusalOnceItsTimeIsUp) {
  AutomationTestHost host;
  TravelWorld world(host);
  world.load(1);
  world.refuseChanges = true;
  HostMapTravel::startRunToMap(3);
  world.run(60);  // about a second: the refusal has come
  EXPECT_EQ(host.countSent(HostCmd::CHANGE_MAP), 1);
  host.clock.advance(HostMapTravel::kMapChangeTimeoutMs);
  world.run(2);
  EXPECT_EQ(host.countSent(HostCmd::CHANGE_MAP), 2);
  world.refuseChanges = false;
  host.clock.advance(HostMapTravel::kMapChangeTimeoutMs);
  world.run(200);
  EXPECT_EQ(HostTileMap::mapID, 3);
}

// The server's captcha wants the player: the journey stops where it is, sends nothing, keeps its way
// and goes on once the captcha is solved, without the hold counting as refused map changes.
TEST(MapTravel, AJourneyHoldsWhileACaptchaIsShownAndGoesOnAfter) {
  AutomationTestHost host;
  TravelWorld world(host);
  world.load(1);
  HostMapTravel::startRunToMap(4);
  for (int i = 0; i < 200 && HostTileMap::mapID != 2; ++i) world.run(1);
  ASSERT_EQ(HostTileMap::mapID, 2);
  const size_t sent = host.connection.sent.size();
  HostGameScreen::captchaMob = true;
  host.clock.advance(3 * HostMapTravel::kMapChangeTimeoutMs);  // longer than the engine waits for a map
  world.run(600);
  EXPECT_EQ(host.connection.sent.size(), sent) << "nothing sent while the captcha is shown";
  EXPECT_EQ(HostTileMap::mapID, 2);
  EXPECT_TRUE(AutoXmap::IsXmapRunning);
  HostGameScreen::captchaMob = false;
  world.run(400);
  EXPECT_EQ(HostTileMap::mapID, 4);
  EXPECT_FALSE(AutoXmap::IsXmapRunning);
  EXPECT_FALSE(infoShown(HostMapTravel::kNoWayText));
  EXPECT_EQ(world.visited, (std::vector<int>{1, 2, 3, 4}));
}

// The fault found in use: an exit the server refuses ("Bạn cần đứng ở cổng để chuyển bản đồ") or never
// answers was tried every 5 s forever, and the hunter, which waits for journeys, never ran again. A
// refused change is asked a few times; one never answered is asked once, and given up in the end.
TEST(MapTravel, RefusedOrUnansweredMapChangesGiveUpAfterAFewTriesAndSayWhy) {
  for (bool refused : {false, true}) {
    AutomationTestHost host;
    TravelWorld world(host);
    world.load(1);
    world.refuseChanges = refused;
    world.holdChanges = !refused;
    HostMapTravel::startRunToMap(3);
    // Info lines leave after a few seconds, sooner than the steps' time-out: whether the reason was
    // shown is read as the lines come.
    bool noWayShown = false;
    for (int i = 0; i < 10 && AutoXmap::IsXmapRunning; ++i) {
      world.run(2);
      noWayShown = noWayShown || infoShown(HostMapTravel::kNoWayText);
      host.clock.advance(HostMapTravel::kMapChangeTimeoutMs);
    }
    world.run(2);
    noWayShown = noWayShown || infoShown(HostMapTravel::kNoWayText);
    EXPECT_FALSE(AutoXmap::IsXmapRunning) << refused;
    EXPECT_EQ(host.countSent(HostCmd::CHANGE_MAP), refused ? HostMapTravel::kMaxFailedChanges : 1) << refused;
    EXPECT_TRUE(noWayShown) << refused;
    EXPECT_EQ(HostTileMap::mapID, 1);
    world.refuseChanges = false;
    // A later journey starts with its own count.
    world.holdChanges = false;
    HostMapTravel::startRunToMap(3);
    world.run(200);
    EXPECT_EQ(HostTileMap::mapID, 3) << refused;
  }
}

// Found through the proxy: during a stall the journey asked for its change again every 5 s, and once
// the bytes went through, the server took each one, the later ones on the maps the earlier led to.
// Then found in play: a slow server that sent other bytes meanwhile (monsters, other players) had
// the change asked again too. On one login a change is asked again only after the server refused it;
// a new login (a lost connection) plans again from the map the server has.
TEST(MapTravel, AChangeIsAskedAgainOnlyAfterARefusalOrANewLoginNeverForOtherBytes) {
  AutomationTestHost host;
  TravelWorld world(host);
  world.load(1);
  world.holdChanges = true;
  HostMapTravel::startRunToMap(3);
  world.run(2);
  ASSERT_EQ(host.countSent(HostCmd::CHANGE_MAP), 1);
  // Other lines of the server's, and silence, for longer than the step's time-out.
  for (int i = 0; i < 4; ++i) {
    TravelWorld::sendInfo("Bạn nhận được Bình Máu Nhỏ");
    host.connection.awaitingSince = i % 2 ? 0 : HostClock::nowMillis();
    host.clock.advance(HostMapTravel::kMapChangeTimeoutMs);
    world.run(2);
  }
  EXPECT_EQ(host.countSent(HostCmd::CHANGE_MAP), 1) << "one live login: the change may still be taken";
  EXPECT_TRUE(AutoXmap::IsXmapRunning);

  // The server's refusal: the change is done with, and asked again.
  TravelWorld::sendInfo(HostMapTravel::kRefusalTexts[0]);
  world.run(2);
  EXPECT_EQ(host.countSent(HostCmd::CHANGE_MAP), 2);

  // A new login (a lost connection, the server's map is this one): asked again once its time is up.
  host.clock.advance(HostMapTravel::kMapChangeTimeoutMs / 2);
  world.run(2);
  ++HostGameMessages::logins;  // as the new login's player record does
  world.run(2);
  EXPECT_EQ(host.countSent(HostCmd::CHANGE_MAP), 2) << "not before its time";
  host.clock.advance(HostMapTravel::kMapChangeTimeoutMs);
  world.holdChanges = false;
  world.run(200);
  EXPECT_EQ(host.countSent(HostCmd::CHANGE_MAP), 4) << "the change again, then the next map's";
  EXPECT_EQ(HostTileMap::mapID, 3);
}

TEST(MapTravel, AFailedChangeBetweenGoodOnesDoesNotAddUp) {
  AutomationTestHost host;
  TravelWorld world(host);
  world.load(1);
  HostMapTravel::startRunToMap(5);
  // Every map's first change is refused once, then the second is taken: four maps, four misses.
  for (int map = 1; map < 5; ++map) {
    world.refuseChanges = true;
    world.run(2);
    host.clock.advance(HostMapTravel::kMapChangeTimeoutMs);
    world.refuseChanges = false;
    world.run(200);
    ASSERT_TRUE(AutoXmap::IsXmapRunning || HostTileMap::mapID == 5) << map;
  }
  EXPECT_EQ(HostTileMap::mapID, 5);
}

TEST(MapTravel, NoWayShowsTheTextAndFinishes) {
  AutomationTestHost host;
  TravelWorld world(host);
  world.load(1);
  host.panel.show();
  HostMapTravel::startRunToMap(9);
  world.run(5);
  EXPECT_TRUE(infoShown("Không thể tìm thấy đường đi"));
  EXPECT_FALSE(AutoXmap::IsXmapRunning);
  EXPECT_FALSE(host.panel.isShown());
  EXPECT_TRUE(host.connection.sent.empty());
}

TEST(MapTravel, ACapsuleThatShortensTheWayIsUsedAndItsListSwallowed) {
  AutomationTestHost host;
  TravelWorld world(host);
  world.load(1);
  giveItem(900, 3);  // normal
  giveItem(901, 7);  // VIP, tried first
  HostMapTravel::startRunToMap(5);
  host.frame();  // builds the graph
  world.run(200);
  EXPECT_EQ(HostTileMap::mapID, 5);
  EXPECT_FALSE(AutoXmap::IsXmapRunning);
  std::vector<int8_t> expected = {HostCmd::ITEM_USE, HostCmd::MAP_SELECT};
  EXPECT_EQ(host.sentCodes(), expected);
  EXPECT_EQ(payloadOf(host, HostCmd::ITEM_USE), (std::vector<uint8_t>{0, 1, 7}));
  EXPECT_EQ(payloadOf(host, HostCmd::MAP_SELECT), (std::vector<uint8_t>{1}));  // "Thành E"
  EXPECT_EQ(AutoXmap::IdMapCapsuleReturn, 1);
  EXPECT_TRUE(AutoXmap::IsShowPanelMapTrans);
  EXPECT_FALSE(host.panel.isShown());  // the capsule's list was not shown to the player
}

TEST(MapTravel, CapsuleSettingsChooseWhichCapsuleOrNone) {
  struct Case {
    bool vip, normal;
    int8_t firstCode;
    int bagIndex;  // of the capsule used; -1 none
  } cases[] = {
      {true, true, HostCmd::ITEM_USE, 7}, {false, true, HostCmd::ITEM_USE, 3}, {false, false, HostCmd::CHAR_MOVE, -1}};
  for (const auto& c : cases) {
    AutomationTestHost host;
    TravelWorld world(host);
    world.load(1);
    giveItem(900, 3);
    giveItem(901, 7);
    AutoXmap::IsUseCapsuleVip = c.vip;
    AutoXmap::IsUseCapsuleNormal = c.normal;
    HostMapTravel::startRunToMap(5);
    world.run(400);
    EXPECT_EQ(HostTileMap::mapID, 5);
    ASSERT_FALSE(host.connection.sent.empty());
    EXPECT_EQ(host.connection.sent[0].cmd, c.firstCode) << c.vip << c.normal;
    if (c.bagIndex >= 0) {
      EXPECT_EQ(host.connection.sent[0].payload[2], c.bagIndex);
    }
    HostMapTravel::finish();
    HostMapTravel::flags = {};
  }
}

TEST(MapTravel, ACapsuleThatDoesNotShortenTheWayIsNotUsed) {
  AutomationTestHost host;
  TravelWorld world(host);
  world.load(3);
  giveItem(901, 7);
  HostMapTravel::startRunToMap(4);  // one step away; the capsule also takes one
  world.run(200);
  EXPECT_EQ(HostTileMap::mapID, 4);
  EXPECT_EQ(host.countSent(HostCmd::ITEM_USE), 0);
}

TEST(MapTravel, ACapsuleListWithoutTheMapFallsBackToWalking) {
  AutomationTestHost host;
  TravelWorld world(host);
  world.load(1);
  giveItem(901, 7);
  world.capsuleList = {"Làng A", "Đồi B"};
  HostMapTravel::startRunToMap(5);
  world.run(600);
  EXPECT_EQ(HostTileMap::mapID, 5);
  EXPECT_EQ(host.countSent(HostCmd::ITEM_USE), 1);
  EXPECT_EQ(host.countSent(HostCmd::MAP_SELECT), 0);
  EXPECT_EQ(host.countSent(HostCmd::CHANGE_MAP), 4);
}

TEST(MapTravel, AMissingCapsuleListIsGivenUpAfterItsTimeout) {
  AutomationTestHost host;
  TravelWorld world(host);
  world.load(4);
  giveItem(901, 7);
  world.sendCapsuleList = false;
  HostMapTravel::startRunToMap(1);  // 3 steps; the capsule list offers "Làng A"
  world.capsuleList = {"Làng A"};
  HostWorld w = TravelWorld::chain();
  w.capsuleMaps = {1};
  HostMapTravel::setWorld(w);
  world.run(30);
  EXPECT_EQ(host.countSent(HostCmd::ITEM_USE), 1);
  EXPECT_FALSE(AutoXmap::IsShowPanelMapTrans);
  host.clock.advance(HostMapTravel::kCapsuleListTimeoutMs);
  world.run(600);
  EXPECT_EQ(HostTileMap::mapID, 1);
  EXPECT_TRUE(AutoXmap::IsShowPanelMapTrans);
}

TEST(MapTravel, ServerRefusalTextsEndAJourney) {
  struct Case {
    const char* text;
    bool running;
    bool ends;
  } cases[] = {
      {"Bạn chưa thể đến khu vực này", true, true},
      {"Bạn chưa thể đến khu vực này", false, true},  // ends (hides the panel) even without a journey
      {"Bạn chưa thể đến khu vực này ", true, false},
      {"BẠN CHƯA THỂ ĐẾN KHU VỰC NÀY", true, false},
      {"Bạn đang được CHỨC NĂNG BẢO VỆ", true, true},
      {"Bạn đang được CHỨC NĂNG BẢO VỆ", false, false},
      {"Đã hủy Xmap", true, true},
      {"Nhận được 10 vàng", true, false},
  };
  for (const auto& c : cases) {
    AutomationTestHost host;
    TravelWorld world(host);
    world.load(1);
    world.holdChanges = true;
    if (c.running) HostMapTravel::startRunToMap(3);
    host.panel.show();
    HostInfo::addTopInfo(c.text);
    EXPECT_TRUE(infoShown(c.text)) << c.text;
    EXPECT_FALSE(AutoXmap::IsXmapRunning && c.ends) << c.text;
    if (c.running && !c.ends) {
      EXPECT_TRUE(AutoXmap::IsXmapRunning) << c.text;
    }
    EXPECT_EQ(host.panel.isShown(), !c.ends) << c.text;
    HostMapTravel::finish();
    HostInfo::topInfos.clear();
  }
}

TEST(MapTravel, ARefusalMidwayEndsTheJourneyWhereItIs) {
  AutomationTestHost host;
  TravelWorld world(host);
  world.load(1);
  HostMapTravel::startRunToMap(5);
  while (HostTileMap::mapID == 1) {
    host.frame();
    world.serve();
  }
  HostInfo::addTopInfo("Bạn chưa thể đến khu vực này");
  size_t sent = host.connection.sent.size();
  world.run(100);
  EXPECT_EQ(HostTileMap::mapID, 2);
  EXPECT_EQ(host.connection.sent.size(), sent);
}

TEST(MapTransPanel, AHiddenListSwallowsExactlyOneServerList) {
  AutomationTestHost host;
  AutoXmap::IsShowPanelMapTrans = false;
  TravelWorld::sendList({"Làng A", "Đồi B"});
  host.frame();
  EXPECT_FALSE(host.panel.isShown());
  EXPECT_TRUE(AutoXmap::IsShowPanelMapTrans);
  EXPECT_EQ(host.panel.mapNames, (std::vector<std::string>{"Làng A", "Đồi B"}));
  TravelWorld::sendList({"Rừng C"});
  host.frame();
  EXPECT_TRUE(host.panel.isShown());
  EXPECT_EQ(host.panel.page(), HostPanel::Page::MapTrans);
  EXPECT_EQ(host.panel.mapNames, (std::vector<std::string>{"Rừng C"}));
}

TEST(MapTransPanel, ATruncatedListKeepsThePanelsEntries) {
  AutomationTestHost host;
  host.panel.mapNames = {"Làng A"};
  auto msg = std::make_unique<HostMessage>(HostCmd::MAP_SELECT);
  msg->writer().writeByte(3);
  msg->writer().writeUTF("Đồi B");
  msg->rewind();
  HostDispatcher::enqueue(std::move(msg));
  host.frame();
  EXPECT_EQ(host.panel.mapNames, (std::vector<std::string>{"Làng A"}));
  EXPECT_FALSE(host.panel.isShown());
}

TEST(MapTransPanel, ChoosingADestinationStartsAJourneyAndSendsNothing) {
  AutomationTestHost host;
  TravelWorld world(host);
  world.load(1);
  host.frame();
  HostMapTravel::showDestinations();
  ASSERT_TRUE(AutoXmap::IsMapTransAsXmap);
  ASSERT_EQ(host.panel.mapNames[2], "Rừng C [3]");
  HostInfo::showWait();
  AutoXmap::SelectMapTrans(2);
  EXPECT_FALSE(HostInfo::waitShown);
  EXPECT_TRUE(AutoXmap::IsXmapRunning);
  EXPECT_EQ(HostMapTravel::destination, 3);
  EXPECT_TRUE(host.connection.sent.empty());
  AutoXmap::SelectMapTrans(99);  // not in the list: ignored
  EXPECT_EQ(HostMapTravel::destination, 3);
}

TEST(MapTransPanel, ChoosingFromAServerListRecordsTheReturnMapFirst) {
  AutomationTestHost host;
  HostTileMap::mapID = 7;
  TravelWorld::sendList({"Làng A", "Đồi B"});
  host.frame();
  ASSERT_FALSE(AutoXmap::IsMapTransAsXmap);
  AutoXmap::SelectMapTrans(1);
  EXPECT_EQ(AutoXmap::IdMapCapsuleReturn, 7);
  EXPECT_EQ(payloadOf(host, HostCmd::MAP_SELECT), (std::vector<uint8_t>{1}));
}

TEST(MapTransPanel, MapIdFromADestinationEntry) {
  struct Case {
    const char* entry;
    int id;
  } cases[] = {{"Làng A [1]", 1}, {"Đồi [B] [2]", -1}, {"Rừng C [ 13 ]", 13}, {"Không số", -1}, {"X [12a]", -1}};
  for (const auto& c : cases) EXPECT_EQ(HostMapTravel::data.mapIdFromPanel(c.entry), c.id) << c.entry;
}

TEST(AutoXmapUpdate, WithMapDataLoadingAndNoJourneyOnlyTheDataAdvances) {
  AutomationTestHost host;
  TravelWorld world(host);
  world.load(1);
  ASSERT_TRUE(HostMapTravel::data.isLoading);
  AutoXmap::Update();
  EXPECT_FALSE(HostMapTravel::data.isLoading);
  EXPECT_EQ(HostMapTravel::findWay(1, 3), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(host.connection.sent.empty());
  EXPECT_FALSE(AutoXmap::IsXmapRunning);
}

TEST(AutoXmapRecovery, AFailedMapInformationReadFinishesTheLoadLocally) {
  AutomationTestHost host;
  int loadedWith = -1;
  HostDispatcher::mapLoader = [&](int effect) { loadedWith = effect; };
  HostDispatcher::registerHandler(HostCmd::MAP_INFO, [](HostMessage& m) { m.reader().readInt(); });
  HostCharacter::isLoadingMap = true;
  HostMessage msg(HostCmd::MAP_INFO);
  HostDispatcher::dispatch(msg);
  EXPECT_EQ(loadedWith, 0);
  EXPECT_EQ(host.sentCodes(), (std::vector<int8_t>{HostCmd::FINISH_LOAD_MAP}));
  EXPECT_FALSE(HostCharacter::isLoadingMap);
}

TEST(WorldDescription, ReadsMapsExitsAndCapsulesAndSkipsBadEntries) {
  auto w = HostWorld::fromJson(
      R"({"maps":[{"id":1,"name":"Làng A","exits":[2]},{"name":"no id"},{"id":2,"name":"Đồi B","exits":[1]}],
          "capsuleMaps":[2],"capsuleVipItemId":901})");
  ASSERT_TRUE(w.has_value());
  ASSERT_EQ(w->maps.size(), 2u);
  EXPECT_EQ(w->maps[1].name, "Đồi B");
  EXPECT_EQ(w->capsuleMaps, std::vector<int>{2});
  EXPECT_EQ(w->capsuleVipItemId, 901);
  EXPECT_EQ(w->capsuleNormalItemId, -1);
  EXPECT_FALSE(HostWorld::fromJson("[1,2").has_value());
  // Exits written as objects, as the map content has them; an exit without "to" drops its map.
  auto objects = HostWorld::fromJson(
      R"({"maps":[{"id":0,"name":"Làng","exits":[{"minX":0,"maxX":40,"to":1},{"to":3,"enter":true}]},
                  {"id":5,"exits":[{"minX":0}]}]})");
  ASSERT_TRUE(objects.has_value());
  ASSERT_EQ(objects->maps.size(), 1u);
  EXPECT_EQ(objects->maps[0].exits, (std::vector<int>{1, 3}));
}

TEST(WorldDescription, FillsTheMissingNamesOfTheHostsMapTable) {
  HostModTools::mapNames = {"", "Làng Cũ"};
  HostMapTravel::setWorld(TravelWorld::chain());
  HostMapTravel::data.update();
  ASSERT_EQ(HostModTools::mapNames.size(), 10u);
  EXPECT_EQ(HostModTools::mapNames[1], "Làng Cũ");  // the host's own name is kept
  EXPECT_EQ(HostModTools::mapNames[2], "Đồi B");
  EXPECT_EQ(HostModTools::mapIdOf("đảo xa"), 9);
}

TEST(MapTravel, ACapsuleChoiceThatGoesNowhereIsNotRepeated) {
  AutomationTestHost host;
  TravelWorld world(host);
  world.load(1);
  giveItem(901, 7);
  world.holdSelects = true;
  HostMapTravel::startRunToMap(5);
  world.run(30);
  ASSERT_EQ(host.countSent(HostCmd::MAP_SELECT), 1);
  TravelWorld::sendInfo(HostMapTravel::kCapsuleRefusalTexts[0]);
  host.clock.advance(HostMapTravel::kMapChangeTimeoutMs);
  world.run(600);  // walks instead
  EXPECT_EQ(HostTileMap::mapID, 5);
  EXPECT_EQ(host.countSent(HostCmd::ITEM_USE), 1);
  EXPECT_EQ(host.countSent(HostCmd::MAP_SELECT), 1);
  EXPECT_EQ(host.countSent(HostCmd::CHANGE_MAP), 4);
}

TEST(MapTravel, TheShorterOfTwoWaysIsTakenInEitherExitOrder) {
  for (std::vector<int> exits : {std::vector<int>{12, 13}, std::vector<int>{13, 12}}) {
    AutomationTestHost host;
    TravelWorld world(host, TravelWorld::branching(exits));
    world.load(11);
    HostMapTravel::startRunToMap(16);
    world.run(400);
    EXPECT_EQ(world.visited, (std::vector<int>{11, 12, 16})) << "exits of the start " << exits[0] << ", " << exits[1];
    EXPECT_FALSE(AutoXmap::IsXmapRunning);
    EXPECT_EQ(host.countSent(HostCmd::CHANGE_MAP), 2);
    // Back the other way: the long way's maps come first in the exits of 16.
    world.visited.clear();
    HostMapTravel::startRunToMap(11);
    world.run(400);
    EXPECT_EQ(world.visited, (std::vector<int>{12, 11}));
    HostMapTravel::finish();
    HostMapTravel::flags = {};
  }
}

TEST(MapTravel, ACapsuleIsUsedOnlyWhenItsWayIsStrictlyShorter) {
  // From 11 to 16 the walk takes 2 steps; the capsule's way takes its own step and the walk after it.
  struct Case {
    const char* what;
    std::vector<int> capsuleMaps;
    int capsuleTo;  // map the capsule takes the character to; -1 not used
  } cases[] = {
      {"onto the destination: 1 step", {16}, 16},
      {"onto the short way's middle: 1 + 1 steps", {12}, -1},
      {"onto the long way's last map: 1 + 1 steps", {15}, -1},
      {"onto the long way: 1 + 2 steps", {14}, -1},
      {"the best of several capsule maps", {14, 16, 12}, 16},
  };
  for (const auto& c : cases) {
    AutomationTestHost host;
    HostWorld w = TravelWorld::branching({13, 12});
    w.capsuleMaps = c.capsuleMaps;
    TravelWorld world(host, w);
    world.capsuleList = {"Đồi Cỏ Xanh", "Bến Cảng Gió", "Đảo Mây Trắng", "Vịnh San Hô"};
    world.load(11);
    giveItem(901, 7);
    HostMapTravel::startRunToMap(16);
    world.run(600);
    EXPECT_EQ(HostTileMap::mapID, 16) << c.what;
    if (c.capsuleTo < 0) {
      EXPECT_EQ(host.countSent(HostCmd::ITEM_USE), 0) << c.what;
      EXPECT_EQ(world.visited, (std::vector<int>{11, 12, 16})) << c.what;
    } else {
      EXPECT_EQ(host.countSent(HostCmd::ITEM_USE), 1) << c.what;
      EXPECT_EQ(world.visited, (std::vector<int>{11, c.capsuleTo})) << c.what;
    }
    HostMapTravel::finish();
    HostMapTravel::flags = {};
  }
}

TEST(MapTravel, AJourneysMapChangeShowsThePleaseWaitGoesOnUnderItAndItsEndClosesIt) {
  AutomationTestHost host;
  TravelWorld world(host);
  world.load(1);
  world.refuseChanges = true;
  HostMapTravel::startRunToMap(3);
  world.run(2);
  ASSERT_EQ(host.countSent(HostCmd::CHANGE_MAP), 1);
  EXPECT_TRUE(HostCanvas::pleaseWaitShown()) << "the change shows the wait, as the player's own does";
  // The next map ends it, and the journey steps on under the next one to its end.
  world.refuseChanges = false;
  host.clock.advance(HostMapTravel::kMapChangeTimeoutMs);
  int waitsSeen = 0;
  for (int i = 0; i < 200 && AutoXmap::IsXmapRunning; ++i) {
    host.frame();
    waitsSeen += HostCanvas::pleaseWaitShown();
    world.serve();
  }
  EXPECT_EQ(HostTileMap::mapID, 3);
  EXPECT_GE(waitsSeen, 1);
  EXPECT_FALSE(HostCanvas::pleaseWaitShown());

  // On the way back the server refuses: the journey ends, and its wait with it.
  world.holdChanges = true;
  HostMapTravel::startRunToMap(1);
  world.run(2);
  ASSERT_TRUE(HostCanvas::pleaseWaitShown());
  HostInfo::addTopInfo("Bạn chưa thể đến khu vực này");
  EXPECT_FALSE(AutoXmap::IsXmapRunning);
  EXPECT_FALSE(HostCanvas::pleaseWaitShown()) << "the keys are the player's again at once";
  EXPECT_EQ(HostCanvas::currentDialog, nullptr);
}

TEST(MapTravel, AJourneysChangeNeverTakesThePlaceOfAnotherDialog) {
  AutomationTestHost host;
  TravelWorld world(host);
  world.load(1);
  auto yes = std::make_shared<HostCommand>("Có", nullptr, 1, 0);
  auto no = std::make_shared<HostCommand>("Không", nullptr, 2, 0);
  HostCanvas::showYesNoDialog("Tăng tốc?", yes, no);
  HostDialog* question = HostCanvas::currentDialog;
  HostMapTravel::startRunToMap(3);
  world.run(200);
  EXPECT_EQ(HostTileMap::mapID, 3) << "the journey went on under the question";
  EXPECT_EQ(HostCanvas::currentDialog, question);
  EXPECT_FALSE(HostCanvas::pleaseWaitShown());
  EXPECT_EQ(HostCanvas::messageDialog->left, yes) << "the question is the player's still";
}
