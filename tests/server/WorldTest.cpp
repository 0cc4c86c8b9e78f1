// The world's rules, request by request, without sockets: login entry, welfare numbering and claims,
// movement, maps, zones, items, trips and the saved state.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <climits>

#include "ServerTestSupport.h"
#include "WorldFixture.h"
#include "host/net/HostWriter.h"
#include "host/toolkit/HostMapTravel.h"
#include "server/ServerPassword.h"
#include "server/ServerSave.h"
#include "server/ServerTexts.h"

using namespace ServerTest;

namespace {

// Sends single requests to a world held in memory and checks both the messages that come back and
// the character state they leave. In the fixture tests the demo character is already entered, and
// ask or claim turns arguments into request bytes for world.handle. An accepted move is answered
// with nothing, while a refusal carries an INFO text that infoOf reads. Login days, item respawn
// and trips follow clock.ms, which a test advances by hand. Requests within a test build on each
// other, but each test starts from a new world, and some build further worlds to load a save or
// use other accounts.
class World : public WorldFixture {
 protected:
  // The default argument lets TEST_F create the fixture without arguments.
  explicit World(ServerContent c = content()) : WorldFixture(std::move(c)) {}

  // The index counts through the milestones of all tabs in one row; it is not a position within a
  // tab.
  ServerReply claim(int index) {
    return ask(HostCmd::CLAIM, [&](HostWriter& w) { w.writeInt(index); });
  }
};

}  // namespace

TEST_F(World, EntryGivesThePlayerPastTheTutorialAndItsMap) {
  // The fixture has already entered this account, so it leaves first and the entry below is not a
  // second login on top of a running one.
  world.leave(kCharId);
  auto e = world.enter(kAccount);
  ASSERT_TRUE(e);
  // The player, its map, and its clan (none in this content).
  ASSERT_EQ(e->reply.self.size(), 3u);
  ASSERT_EQ(e->reply.self[0].cmd, HostCmd::PLAYER_INFO);
  EXPECT_EQ(e->reply.self[2].cmd, HostCmd::CLAN_INFO);
  Player p = decodePlayer(e->reply.self[0].payload);
  EXPECT_EQ(p.charId, kCharId);
  EXPECT_EQ(p.name, "Lãng Du");
  EXPECT_GT(p.mainTaskId, 1);
  EXPECT_EQ(p.coin, 50000);
  ASSERT_EQ(p.bag.size(), 5u);
  EXPECT_EQ(p.bag[0], std::make_pair(13, 3));
  ASSERT_EQ(e->reply.self[1].cmd, HostCmd::MAP_INFO);
  MapInfo m = decodeMapInfo(e->reply.self[1].payload);
  EXPECT_EQ(m.mapId, 0);
  EXPECT_EQ(m.name, "Làng Thử");
  EXPECT_EQ(m.x, 480);
  EXPECT_EQ(m.y, 312);
  // The other tests use all four: x 20 leads to map 1, x 320 is the submarine, x 630 the ship, and
  // x 930 wants level 50.
  EXPECT_EQ(m.exits, 4);
  EXPECT_EQ(m.itemIds, (std::vector<int>{1, 2}));
  EXPECT_FALSE(world.enter("nobody"));
}

TEST_F(World, WelfareNumbersMilestonesAcrossTabsSoOneIndexNamesOneMilestone) {
  ServerReply r = ask(HostCmd::WELFARE);
  ASSERT_EQ(r.self.size(), 1u);
  auto tabs = decodeWelfare(r.self[0].payload);  // also checks that nothing is left over
  ASSERT_EQ(tabs.size(), 3u);
  std::vector<int> indices;
  for (const auto& t : tabs)
    for (const auto& m : t.mocs) {
      indices.push_back(m.index);
      EXPECT_EQ(m.tabId, t.idTab);
      EXPECT_FALSE(m.received);
    }
  // The numbering runs on from tab to tab, two milestones each: 0 and 1 for login days, 2 and 3
  // for levels, 4 and 5 for purchases. A claim can therefore send one number without naming a tab.
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(tabs[0].tichLuy, "Đã đăng nhập: 1 ngày");
  EXPECT_EQ(tabs[0].mocs[0].count, 1);
  EXPECT_EQ(tabs[1].info, "Lên cấp nhận thưởng");
  EXPECT_EQ(tabs[1].mocs[0].count, 10);
  EXPECT_EQ(tabs[2].mocs[0].active, 1);
  // This is the price in Coin: buying milestone 4 takes the balance from 50000 to 40000.
  EXPECT_EQ(tabs[2].mocs[0].maxCount, 10000);
  EXPECT_EQ(tabs[2].mocs[1].items.size(), 0u);
  EXPECT_EQ(tabs[1].mocs[0].items, (std::vector<std::pair<int, int>>{{30, 1}}));
}

TEST_F(World, FreeClaimsFollowTheirRuleAndAReceivedMilestoneStaysReceived) {
  struct Case {
    int index;
    const char* info;
    bool receivedAfter;
  };
  // The order matters: the second case repeats the first to find milestone 0 already received. The
  // login day must match exactly, while a level above the wanted one is enough.
  const std::vector<Case> cases = {
      {0, ServerTexts::MILESTONE_CLAIMED, true},       // day 1 of 1
      {0, ServerTexts::MILESTONE_RECEIVED, true},      // the same again
      {1, ServerTexts::MILESTONE_NOT_REACHED, false},  // day 2 not yet
      {2, ServerTexts::MILESTONE_CLAIMED, true},       // level 10 >= 5
      {3, ServerTexts::MILESTONE_NOT_REACHED, false},  // level 20
  };
  for (const auto& c : cases) {
    ServerReply r = claim(c.index);
    EXPECT_EQ(infoOf(r), c.info) << "index " << c.index;
    ASSERT_FALSE(r.self.empty());
    ASSERT_EQ(r.self.back().cmd, HostCmd::WELFARE) << "a claim is always answered with fresh welfare data";
    std::vector<Moc> all;
    // Joining the tabs in the order sent makes the position in all equal to the claim index.
    for (const auto& t : decodeWelfare(r.self.back().payload)) all.insert(all.end(), t.mocs.begin(), t.mocs.end());
    EXPECT_EQ(all[static_cast<size_t>(c.index)].received, c.receivedAfter) << "index " << c.index;
  }
  // Milestone 0 added 5 to the 3 held at the start, and milestone 2 added one of template 30 to
  // the one held. The refused claims added nothing.
  EXPECT_EQ(bagCount(13), 3 + 5);
  EXPECT_EQ(bagCount(30), 1 + 1);
}

// A claim names only an index into the asking character's own list: it cannot reach another player.
TEST_F(World, ClaimActsOnTheAskingCharacterOnlyAndAnOfflineCharacterAsksNothing) {
  constexpr int kOther = 1002;
  // A copy taken before any claim, to compare with the stored character afterwards.
  const auto otherBefore = *world.character(kOther);
  EXPECT_EQ(infoOf(ask(
                HostCmd::CLAIM, [](HostWriter& w) { w.writeInt(0); }, kOther)),
            ServerTexts::NOT_LOGGED_IN);
  EXPECT_EQ(infoOf(claim(0)), ServerTexts::MILESTONE_CLAIMED);
  EXPECT_EQ(world.character(kOther)->claimed, otherBefore.claimed);
  // Comparing the saved form covers all that a save would keep, so a stray change outside claimed
  // would show up too.
  EXPECT_EQ(ServerSave::toJson(*world.character(kOther)), ServerSave::toJson(otherBefore));
  ASSERT_TRUE(world.enter("ban"));
  EXPECT_EQ(infoOf(ask(
                HostCmd::CLAIM, [](HostWriter& w) { w.writeInt(0); }, kOther)),
            ServerTexts::MILESTONE_CLAIMED)
      << "the other's own milestone 0 was still unclaimed";
  // The demo's claim stays received after the other character claimed the same index: each keeps
  // its own record.
  EXPECT_EQ(infoOf(claim(0)), ServerTexts::MILESTONE_RECEIVED);
}

// Every refused request leaves a warning in the log and an answer for the player, and changes nothing.
TEST_F(World, EveryRefusalIsLoggedAndAnswered) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);  // more than the cases log
  spdlog::default_logger()->sinks().push_back(sink);
  // Milestone 0 is claimed before the snapshot below, so that "claim twice" is a refusal and the
  // final comparison still holds.
  ASSERT_EQ(infoOf(claim(0)), ServerTexts::MILESTONE_CLAIMED);
  const struct {
    const char* what;
    std::function<ServerReply()> ask;
    const char* answer;
  } cases[] = {
      {"claim twice", [&] { return claim(0); }, ServerTexts::MILESTONE_RECEIVED},
      {"buy without the Coin", [&] { return claim(5); }, ServerTexts::NOT_ENOUGH_COIN},
      {"claim of no milestone", [&] { return claim(999); }, ServerTexts::NO_MILESTONE},
      {"move into the ground", [&] { return moveTo(480, 340); }, ServerTexts::BAD_POSITION},
      {"move up into the sky", [&] { return moveTo(480, 100); }, ServerTexts::BAD_POSITION},
      {"move off the map", [&] { return moveTo(-3, 312); }, ServerTexts::BAD_POSITION},
  };
  const std::string before = ServerSave::toJson(me()).dump();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The sink keeps earlier entries, so the count before the request tells whether this one
    // logged. That works while the ring is not full, as a full ring stops growing.
    const size_t logged = sink->last_raw().size();
    EXPECT_EQ(infoOf(c.ask()), c.answer);
    auto raw = sink->last_raw();
    ASSERT_GT(raw.size(), logged) << "nothing logged";
    EXPECT_EQ(raw.back().level, spdlog::level::warn);
    // The payload is a view that need not end in a zero byte, so the string is built from its
    // pointer and length.
    EXPECT_NE(std::string(raw.back().payload.data(), raw.back().payload.size()).find("refused"), std::string::npos);
  }
  EXPECT_EQ(ServerSave::toJson(me()).dump(), before);
  auto& sinks = spdlog::default_logger()->sinks();
  // The default logger is shared by the whole process; without this, later tests would go on
  // logging into this sink.
  sinks.erase(std::find(sinks.begin(), sinks.end(), sink));
}

TEST_F(World, TabOneWantsTheExactCount) {
  world.leave(kCharId);
  // Login days are counted on entry, so the clock moves between leave and enter. 86,400,000 ms is
  // 24 hours.
  clock.ms += 86'400'000;  // the next day: a second login day
  ASSERT_TRUE(world.enter(kAccount));
  EXPECT_EQ(me().loginDays, 2);
  // Unlike the level tab, a higher count does not do: on day 2 the reward of day 1 is out of
  // reach, and the one of day 2 opens.
  EXPECT_EQ(infoOf(claim(0)), ServerTexts::MILESTONE_NOT_REACHED);  // 2 is not exactly 1
  EXPECT_EQ(infoOf(claim(1)), ServerTexts::MILESTONE_CLAIMED);
  world.leave(kCharId);
  ASSERT_TRUE(world.enter(kAccount));  // the same day again does not count
  EXPECT_EQ(me().loginDays, 2);
}

TEST_F(World, PurchaseChargesCoinAndHonoursItsLimit) {
  // Milestone 4 costs 10000 and gives 10 of template 13: coin goes from 50000 to 40000 and the bag
  // from 3 to 13. The answer has to bring the new money and bag as well as the welfare data.
  ServerReply r = claim(4);
  EXPECT_EQ(infoOf(r), ServerTexts::MILESTONE_BOUGHT);
  const ServerOut* money = find(r, HostCmd::MONEY);
  ASSERT_TRUE(money);
  EXPECT_EQ(decodeMoney(money->payload).coin, 40000);
  EXPECT_TRUE(find(r, HostCmd::BAG));
  EXPECT_EQ(me().coin, 40000);
  EXPECT_EQ(bagCount(13), 13);
  auto tabs = decodeWelfare(r.self.back().payload);
  EXPECT_TRUE(tabs[2].mocs[0].received);

  // One purchase uses up the limit, which is checked although 40000 Coin would pay for another.
  // Neither refusal takes any Coin.
  EXPECT_EQ(infoOf(claim(4)), ServerTexts::MILESTONE_SOLD_OUT);
  EXPECT_EQ(infoOf(claim(5)), ServerTexts::NOT_ENOUGH_COIN);
  EXPECT_EQ(me().coin, 40000);
}

TEST_F(World, ClaimsOfNoMilestoneAreRefusedAndACutClaimChangesNothing) {
  // The valid indices are 0 to 5, so 6 is the first one past the end; the extremes would show an
  // index used before its range is checked.
  for (int index : {-1, 6, 255, INT_MAX, INT_MIN}) {
    ServerReply r = claim(index);
    EXPECT_EQ(infoOf(r), ServerTexts::NO_MILESTONE) << index;
    EXPECT_EQ(r.self.back().cmd, HostCmd::WELFARE);
  }
  // A claim reads a four-byte int and this has two bytes, so the reader throws before a milestone
  // is looked up.
  std::vector<uint8_t> cut{0, 0};
  HostReader r(cut);
  EXPECT_THROW(world.handle(kCharId, HostCmd::CLAIM, r), HostReadError);
  EXPECT_TRUE(me().claimed.empty());
}

TEST(WorldBag, AClaimThatDoesNotFitTheBagIsRefusedAndStaysClaimable) {
  auto files = contentFiles();
  ManualClock clock;
  // Both slots of the two-slot bag are taken. Template 13 in slot 0 can still grow as a stack, and
  // an entry without a quantity counts as one.
  ServerWorld world(content({{"accounts.json", R"({"accounts": [{"name": "demo", "character": {"charId": 1001,
      "name": "a", "level": 10, "coin": 99999, "bagSize": 2, "bag": [{"slot": 0, "templateId": 13},
      {"slot": 1, "templateId": 31}]}}]})"}}),
                    clock.fn());
  ASSERT_TRUE(world.enter(kAccount));
  auto ask = [&](int index) {
    std::vector<uint8_t> p;
    // The temporary writer appends to p, which outlives it and is then read as the request.
    HostWriter(p).writeInt(index);
    HostReader r(p);
    return world.handle(kCharId, HostCmd::CLAIM, r);
  };
  // The level reward carries options, so it needs a slot of its own; the login reward stacks.
  EXPECT_EQ(decodeText(ask(2).self.front().payload), ServerTexts::BAG_FULL);
  // Being refused for lack of room does not block other claims: 10 and then 5 go onto the stack in
  // slot 0, giving 1 + 10 + 5 = 16. The purchase leaves 99999 - 10000 = 89999 Coin.
  EXPECT_EQ(decodeText(ask(4).self.front().payload), ServerTexts::MILESTONE_BOUGHT);
  EXPECT_EQ(world.character(kCharId)->coin, 89999);
  EXPECT_EQ(decodeText(ask(0).self.front().payload), ServerTexts::MILESTONE_CLAIMED);
  EXPECT_EQ(world.character(kCharId)->bag[0]->quantity, 1 + 10 + 5);
  EXPECT_EQ(world.character(kCharId)->claimed.count({3, 1}), 0u);
}

// Found through the fault proxy: the old connection of a client that had logged in again still had
// requests on their way (a harvest, sent during a stall), and the server took them after the new
// login had been sent the bag, so the client never saw what they changed.
TEST_F(World, ARequestUnderAnEarlierLoginOfTheCharacterIsRefusedAndChangesNothing) {
  // Each login gets its own ticket, and a second login without a leave puts the first one's ticket
  // out of force.
  auto older = world.enter(kAccount);
  auto latest = world.enter(kAccount);
  ASSERT_TRUE(older && latest);
  EXPECT_NE(older->ticket, latest->ticket);
  // Passes the ticket along to handle, which ask does not do.
  auto moveUnder = [&](uint64_t ticket, int x) {
    std::vector<uint8_t> payload;
    HostWriter w(payload);
    w.writeShort(x), w.writeShort(300);
    HostReader r(payload);
    return world.handle(kCharId, HostCmd::CHAR_MOVE, r, ticket);
  };
  const int x = me().x;
  // The move itself would be fine, as the same one is taken under the latest ticket; what refuses
  // it is the login it came under.
  EXPECT_EQ(infoOf(moveUnder(older->ticket, 100)), ServerTexts::NOT_LOGGED_IN);
  EXPECT_EQ(me().x, x);
  EXPECT_TRUE(moveUnder(latest->ticket, 100).self.empty());
  EXPECT_EQ(me().x, 100);

  // The dev control is checked against the login the same way, for commands on the character and on
  // the world alike.
  const int held = bagCount(8);
  // One command acts on the character and one on the world; under the old ticket neither may send
  // a message to anyone.
  for (const char* words : {"give 8 1", "boss"}) {
    auto old = world.control(kCharId, words, older->ticket);
    EXPECT_FALSE(old.ok) << words;
    EXPECT_TRUE(old.out.self.empty() && old.out.others.empty()) << words;
  }
  EXPECT_EQ(bagCount(8), held);
  EXPECT_TRUE(world.control(kCharId, "give 8 1", latest->ticket).ok);
  EXPECT_EQ(bagCount(8), held + 1);
}

TEST_F(World, MovementInsideTheMapIsTakenAndOutsideIsCorrected) {
  // Sets a known accepted position, 100,300, which each correction below must send back.
  EXPECT_TRUE(moveTo(100, 300).self.empty());
  EXPECT_EQ(me().x, 100);
  // The map is 960 by 384 pixels counted from 0, so 960 and 384 are the first values outside.
  for (auto [x, y] : {std::pair{-1, 10}, {960, 10}, {10, 384}, {10, -5}}) {
    ServerReply r = moveTo(x, y);
    EXPECT_EQ(infoOf(r), ServerTexts::BAD_POSITION);
    const ServerOut* pos = find(r, HostCmd::POSITION);
    ASSERT_TRUE(pos);
    // Two big-endian shorts: 0,100 is x 100, and 1,44 is 1 * 256 + 44 = y 300.
    EXPECT_EQ(pos->payload, (std::vector<uint8_t>{0, 100, 1, 44}));
  }
  EXPECT_EQ(me().x, 100);
}

// The test maps' ground starts at row 13 (y 312): feet rest on its top edge, the body never enters it,
// and only a jump lifts the feet off it.
TEST_F(World, MovementIntoTheGroundOrHigherThanAJumpIsCorrectedAndWalkingOrJumpingIsTaken) {
  ASSERT_TRUE(moveTo(100, 312).self.empty());
  // The moves are played in order, each judged from the last accepted place. From the ground at
  // 312, y 257 is 55 px up and taken, while y 200 is 112 px up and refused.
  const struct {
    int x, y;
    bool taken;
  } cases[] = {
      {148, 312, true},                     // a walk along the ground's top
      {180, 280, true},                     // up in a jump
      {200, 257, true},                     // at the top of a jump, 55 px up
      {220, 200, false},                    // flying: higher than any jump
      {200, 150, false}, {240, 290, true},  // falling
      {260, 312, true},                     // landed
      {260, 313, false},                    // feet sunk into the ground
      {300, 340, false},                    // through the ground
      {600, 383, false},                    // down to the map's bottom row, inside the ground
  };
  // Follows what the server should hold: it moves on with an accepted case and stays put on a
  // refused one.
  int x = 100, y = 312;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    ServerReply r = moveTo(c.x, c.y);
    if (c.taken) {
      EXPECT_TRUE(r.self.empty());
      x = c.x, y = c.y;
    } else {
      EXPECT_EQ(infoOf(r), ServerTexts::BAD_POSITION);
      const ServerOut* pos = find(r, HostCmd::POSITION);
      ASSERT_TRUE(pos) << "the client is put back where the server has it";
      // The expected correction is the last accepted place as two big-endian shorts. After the
      // refused 260,313 it is 260,312, so the bytes are 1,4,1,56.
      EXPECT_EQ(pos->payload, (std::vector<uint8_t>{static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x & 0xFF),
                                                    static_cast<uint8_t>(y >> 8), static_cast<uint8_t>(y & 0xFF)}));
    }
    EXPECT_EQ(me().x, x);
    EXPECT_EQ(me().y, y);
  }
}

TEST_F(World, MapChangeNeedsTheCharacterInAnExitItMayPass) {
  EXPECT_EQ(infoOf(ask(HostCmd::CHANGE_MAP)), ServerTexts::NOT_AT_EXIT);
  // Being in the exit is not enough: this one asks for level 50 and the demo character is level
  // 10.
  moveTo(930, 300);
  EXPECT_EQ(infoOf(ask(HostCmd::CHANGE_MAP)), ServerTexts::CANNOT_ENTER);  // level 50 wanted
  moveTo(20, 300);
  // The kind of request must fit the exit too; the same spot then works with CHANGE_MAP.
  EXPECT_EQ(infoOf(ask(HostCmd::MAP_OFFLINE)), ServerTexts::NOT_AT_EXIT);  // an online exit
  ServerReply r = ask(HostCmd::CHANGE_MAP);
  const ServerOut* info = find(r, HostCmd::MAP_INFO);
  ASSERT_TRUE(info);
  MapInfo m = decodeMapInfo(info->payload);
  EXPECT_EQ(m.mapId, 1);
  // The arrival is beside the exit back, not in it, so the next request does not bounce back.
  EXPECT_EQ(m.x, 1159 - 24);
  EXPECT_EQ(m.y, 312);
  EXPECT_EQ(me().map, 1);
  EXPECT_EQ(infoOf(ask(HostCmd::CHANGE_MAP)), ServerTexts::NOT_AT_EXIT);
}

// The client's journey asks a change again only after one of the lines it knows as a refusal: every
// refusal of a map change or a capsule list's choice must be one of them, or the journey waits.
TEST(WorldTexts, TheRefusalsOfAMapChangeAreTheLinesTheJourneyKnows) {
  // Comparing as string_view compares the characters; two equal texts at different addresses still
  // match.
  auto in = [](const auto& table, std::string_view text) {
    return std::find(table.begin(), table.end(), text) != table.end();
  };
  for (const char* text : {ServerTexts::NOT_AT_EXIT, ServerTexts::CANNOT_ENTER, ServerTexts::DEAD})
    EXPECT_TRUE(in(HostMapTravel::kRefusalTexts, text)) << text;
  for (const char* text :
       {ServerTexts::NO_CAPSULE_LIST, ServerTexts::BAD_REQUEST, ServerTexts::NO_ITEM, ServerTexts::DEAD})
    EXPECT_TRUE(in(HostMapTravel::kCapsuleRefusalTexts, text)) << text;
}

TEST_F(World, ZoneChangeChecksTheZoneAndItsRoom) {
  ServerReply r = ask(HostCmd::CHANGE_ZONE, [](HostWriter& w) { w.writeByte(1); });
  ASSERT_TRUE(find(r, HostCmd::MAP_INFO));
  EXPECT_EQ(decodeMapInfo(find(r, HostCmd::MAP_INFO)->payload).zone, 1);
  // Zones 0 and 1 exist, so 2 is the first one missing; -1 and 127 try the negative side and the
  // top of a signed byte.
  for (int zone : {2, -1, 127})
    EXPECT_EQ(infoOf(ask(HostCmd::CHANGE_ZONE, [&](HostWriter& w) { w.writeByte(zone); })), ServerTexts::NO_SUCH_ZONE);
  // The demo character now stands in zone 1, and that one player fills it for the second.
  ASSERT_TRUE(world.enter("ban"));
  EXPECT_EQ(infoOf(ask(
                HostCmd::CHANGE_ZONE, [](HostWriter& w) { w.writeByte(1); }, 1002)),
            ServerTexts::ZONE_FULL);
}

TEST_F(World, ItemUseTakesOneFromTheSlotAndRefusesWhatCannotBeUsed) {
  // Index -1 means "find it by template", and just then does the request carry a template id after
  // the three bytes.
  auto use = [&](int type, int where, int index, int templateId = -1) {
    return ask(HostCmd::ITEM_USE, [&](HostWriter& w) {
      w.writeByte(type), w.writeByte(where), w.writeByte(index);
      if (index == -1) w.writeShort(templateId);
    });
  };
  ServerReply r = use(0, 1, 0);
  const ServerOut* bag = find(r, HostCmd::BAG);
  ASSERT_TRUE(bag);
  HostReader br(bag->payload);
  EXPECT_EQ(decodeBag(br)[0], std::make_pair(13, 2));
  EXPECT_EQ(me().hp, 600);
  EXPECT_TRUE(find(r, HostCmd::CHAR_STATS));
  EXPECT_EQ(bagCount(13), 2);
  // Using by template takes from the same stack: three were held, one went by slot and two go
  // here, so slot 0 must end up empty and not as a stack of zero.
  use(0, 1, -1, 13);
  use(0, 1, -1, 13);
  EXPECT_FALSE(me().bag[0]) << "the last one used empties the slot";
  EXPECT_EQ(me().hp, 1000);
  struct Case {
    int type, where, index, templateId;
    const char* info;
  };
  // Slot 1 holds something that cannot be used, slot 0 was emptied above and slot 4 never held
  // anything. 99 and -7 lie outside the bag, and template 13 is gone. The last two carry a type or
  // a place that the request does not accept.
  for (Case c : {Case{0, 1, 1, -1, ServerTexts::CANNOT_USE}, Case{0, 1, 0, -1, ServerTexts::NO_ITEM},
                 Case{0, 1, 4, -1, ServerTexts::NO_ITEM}, Case{0, 1, 99, -1, ServerTexts::NO_ITEM},
                 Case{0, 1, -7, -1, ServerTexts::NO_ITEM}, Case{0, 1, -1, 13, ServerTexts::NO_ITEM},
                 Case{1, 1, 1, -1, ServerTexts::BAD_REQUEST}, Case{0, 0, 1, -1, ServerTexts::BAD_REQUEST}})
    EXPECT_EQ(infoOf(use(c.type, c.where, c.index, c.templateId)), c.info) << c.index;
  std::vector<uint8_t> cut{0, 1, 0xFF};  // index -1 without its template id
  HostReader r2(cut);
  EXPECT_THROW(world.handle(kCharId, HostCmd::ITEM_USE, r2), HostReadError);
}

TEST_F(World, PickUpNeedsTheItemNearAndTellsTheOthersInTheZone) {
  // A second player in the same zone, without whom there would be nobody to tell about the
  // removal.
  ASSERT_TRUE(world.enter("ban"));
  auto pick = [&](int id) { return ask(HostCmd::PICK_ITEM, [&](HostWriter& w) { w.writeShort(id); }); };
  EXPECT_EQ(infoOf(pick(2)), ServerTexts::ITEM_TOO_FAR);
  EXPECT_EQ(infoOf(pick(77)), ServerTexts::ITEM_GONE);
  ServerReply r = pick(1);
  EXPECT_EQ(infoOf(r), std::string(ServerTexts::PICKED) + "Đậu Sương Mai");
  ASSERT_TRUE(find(r, HostCmd::MAP_ITEM_REMOVED));
  // The message for the others is paired with the id of the character it goes to; the picker gets
  // its own copy in self.
  ASSERT_EQ(r.others.size(), 1u);
  EXPECT_EQ(r.others[0].first, 1002);
  EXPECT_EQ(r.others[0].second.cmd, HostCmd::MAP_ITEM_REMOVED);
  // The item on the ground was a stack of two, added to the three in the bag.
  EXPECT_EQ(bagCount(13), 5);
  EXPECT_EQ(infoOf(pick(1)), ServerTexts::ITEM_GONE);
  // The item lies again in its place once its respawn time has passed.
  clock.ms += 30'000;
  // Asking for a zone brings a new MAP_INFO, whose item list shows what lies on the ground now.
  ServerReply z = ask(HostCmd::CHANGE_ZONE, [](HostWriter& w) { w.writeByte(0); });
  EXPECT_EQ(decodeMapInfo(find(z, HostCmd::MAP_INFO)->payload).itemIds, (std::vector<int>{1, 2}));
}

TEST_F(World, ShipTripMovesWhenDueOrSoonerForAGem) {
  EXPECT_EQ(infoOf(ask(HostCmd::TRANSPORT)), ServerTexts::NO_TRIP);
  moveTo(630, 300);
  ServerReply start = ask(HostCmd::CHANGE_MAP);
  ASSERT_EQ(start.self.size(), 1u);
  EXPECT_EQ(start.self[0].cmd, HostCmd::TRANSPORT);
  // A big-endian short with the seconds to wait, here 10, then a byte that is 0 for a trip that
  // can be hurried and 1 for one that cannot.
  EXPECT_EQ(start.self[0].payload, (std::vector<uint8_t>{0, 10, 0}));
  EXPECT_EQ(me().map, 0) << "the move waits for the transport-now request";
  // 3 of the 10 seconds have passed, so the next request comes early and costs one of the two
  // gems.
  clock.ms += 3000;
  ServerReply r = ask(HostCmd::TRANSPORT);  // early: the speed-up
  ASSERT_TRUE(find(r, HostCmd::MONEY));
  EXPECT_EQ(decodeMoney(find(r, HostCmd::MONEY)->payload).gem, 1);
  ASSERT_TRUE(find(r, HostCmd::MAP_INFO));
  EXPECT_EQ(me().map, 2);
  EXPECT_EQ(infoOf(ask(HostCmd::TRANSPORT)), ServerTexts::NO_TRIP) << "one trip, one move";
}

TEST_F(World, EarlyTripWithoutTheRightToHurryWaitsForItsTime) {
  moveTo(320, 300);  // the submarine: it cannot be hurried
  ASSERT_EQ(ask(HostCmd::CHANGE_MAP).self.at(0).payload, (std::vector<uint8_t>{0, 6, 1}));
  clock.ms += 2000;
  // Too early and not to be hurried: the client gets no message and pays no gem, and retryAfterMs
  // says when to ask again.
  ServerReply r = ask(HostCmd::TRANSPORT);
  EXPECT_TRUE(r.self.empty());
  // The trip counts as due 500 ms before its 6 seconds are up: 6000 - 500 - 2000 leaves 3500 ms.
  // Moving the clock by just that much below is enough to arrive.
  EXPECT_EQ(r.retryAfterMs, 6000 - 500 - 2000);
  EXPECT_EQ(me().map, 0);
  EXPECT_EQ(me().gem, 2);
  clock.ms += r.retryAfterMs;
  EXPECT_TRUE(find(ask(HostCmd::TRANSPORT), HostCmd::MAP_INFO));
  EXPECT_EQ(me().map, 2);
}

TEST_F(World, SavedStateComesBackWholeAndABadSaveChangesNothing) {
  claim(0);
  claim(4);
  moveTo(123, 300);
  auto saved = world.saveState();
  ServerWorld other(content(), clock.fn());
  std::string error;
  // The save is read back from its text into a world that has seen none of the requests, so what
  // it holds afterwards comes from the save.
  ASSERT_TRUE(other.loadState(nlohmann::json::parse(saved.dump()), error)) << error;
  auto c = *other.character(kCharId);
  EXPECT_EQ(c.coin, 40000);
  EXPECT_EQ(c.x, 123);
  EXPECT_EQ(c.claimed.size(), 2u);
  // 3 at the start, 5 from the login reward and 10 from the purchase.
  EXPECT_EQ(c.bag[0]->quantity, 3 + 5 + 10);

  auto bad = saved;
  // Breaks the other account's entry and leaves the demo's valid. A load must check the whole save
  // before it applies any of it, or demo would keep 40000 Coin here.
  bad["characters"]["ban"]["bagSize"] = 9999;
  ServerWorld third(content(), clock.fn());
  EXPECT_FALSE(third.loadState(bad, error));
  EXPECT_EQ(third.character(kCharId)->coin, 50000) << "demo's good entry is not applied either";
}

// Found by fuzzing: numbers of a save were converted to int without a check, undefined for these.
TEST_F(World, SavedNumbersThatAreNotWholeOrDoNotFitRefuseTheSave) {
  const auto saved = world.saveState();
  struct Case {
    const char* field;
    nlohmann::json value;
  } cases[] = {
      {"level", 1e300}, {"hp", -1e300},       {"x", 4294967296LL}, {"gem", 1e300}, {"coin", 18446744073709551615ULL},
      {"bagSize", 2.5}, {"lastLoginDay", "1"}};
  for (const auto& c : cases) {
    auto bad = saved;
    // Changes one field in a copy of a good save, so a refusal can come from nothing else.
    bad["characters"][kAccount][c.field] = c.value;
    ServerWorld other(content(), clock.fn());
    std::string error;
    EXPECT_FALSE(other.loadState(bad, error)) << c.field;
    EXPECT_FALSE(error.empty()) << c.field;
    // A fresh character has 50000 Coin, so this shows that the failed load left it alone.
    EXPECT_EQ(other.character(kCharId)->coin, 50000) << c.field;
  }
  for (const nlohmann::json& version : {nlohmann::json(1e300), nlohmann::json(1.5), nlohmann::json("1")}) {
    auto bad = saved;
    bad["version"] = version;
    ServerWorld other(content(), clock.fn());
    std::string error;
    EXPECT_FALSE(other.loadState(bad, error)) << version.dump();
  }
  // Numbers inside a bag entry need the same check as those directly on the character.
  auto item = saved;
  item["characters"][kAccount]["bag"][0]["quantity"] = 1e300;
  ServerWorld other(content(), clock.fn());
  std::string error;
  EXPECT_FALSE(other.loadState(item, error));
}

TEST(WorldPasswords, AnAccountsOwnHashIsKeptAndOnlyHashlessAccountsTakeTheSetting) {
  // Set up the password library before the first hash is made.
  ServerPassword::init();
  const std::string own = ServerPassword::hash("riêng", ServerPassword::Strength::Minimum);
  nlohmann::json accounts = {{"accounts",
                              {{{"name", "a"}, {"passwordHash", own}, {"character", {{"charId", 1}, {"name", "A"}}}},
                               {{"name", "b"}, {"character", {{"charId", 2}, {"name", "B"}}}}}}};
  ServerWorld world(content({{"accounts.json", accounts.dump()}}));
  EXPECT_EQ(world.passwordHashOf("b"), std::string()) << "no setting yet: nobody can log in as b";
  world.setSettingPasswordHash(ServerPassword::hash(kPassword, ServerPassword::Strength::Minimum));
  // Account a has a hash of its own, so the setting made above must not open it with the shared
  // password; b has none and takes the setting.
  EXPECT_TRUE(ServerPassword::verify(*world.passwordHashOf("a"), "riêng"));
  EXPECT_FALSE(ServerPassword::verify(*world.passwordHashOf("a"), kPassword));
  EXPECT_TRUE(ServerPassword::verify(*world.passwordHashOf("b"), kPassword));
  // An unknown account yields no value at all, unlike a known one that has no hash yet.
  EXPECT_FALSE(world.passwordHashOf("c"));
  EXPECT_FALSE(ServerPassword::verify("", ""));
  // A text that starts like a hash but cannot be read as one must fail the check.
  EXPECT_FALSE(ServerPassword::verify("$argon2id$garbled", kPassword));
}

TEST_F(World, IgnoredRequestsChangeNothingAndGetNoAnswerUntilTheirCountIsUsed) {
  ASSERT_TRUE(moveTo(20, 312).self.empty());  // in the left exit
  // The command names a request by its number and says how many to drop: -23 is the map change, as
  // the loop below shows.
  auto r = world.control(kCharId, "ignore -23 2");
  ASSERT_TRUE(r.ok) << r.reply;
  EXPECT_TRUE(r.out.self.empty());
  for (int i = 0; i < 2; ++i) {
    ServerReply lost = ask(HostCmd::CHANGE_MAP);
    EXPECT_TRUE(lost.self.empty() && lost.others.empty()) << i;
    EXPECT_EQ(me().map, 0) << i;
  }
  // 24 is still inside the left exit, so the map change that follows is asked from a valid place.
  EXPECT_TRUE(moveTo(24, 312).self.empty()) << "other requests are answered as ever";
  EXPECT_TRUE(find(ask(HostCmd::CHANGE_MAP), HostCmd::MAP_INFO)) << "the third is the server's again";
  EXPECT_EQ(me().map, 1);

  // What a character asked to drop ends with its session.
  ASSERT_TRUE(world.control(kCharId, "ignore -7").ok);
  world.leave(kCharId);
  ASSERT_TRUE(world.enter(kAccount));
  const int x0 = me().x;
  // A short step from wherever the character stands, so the position check has no reason to refuse
  // it.
  moveTo(x0 + 8, me().y);
  EXPECT_EQ(me().x, x0 + 8) << "the move after a new login is not dropped";
}
