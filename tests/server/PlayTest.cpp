// The world's play beyond the basics, on the shipped content: the magic tree, death and the return
// home, capsules and their list, the dev control (kills, trips, boss lines, the clan board, captchas)
// and the control's refusal on a server that does not accept it.
#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "WorldFixture.h"
#include "host/net/HostReader.h"
#include "host/net/HostWriter.h"
#include "server/ServerTexts.h"

using namespace ServerTest;

namespace {

// Plays scripted requests and dev control commands against one world and reads the answers back
// from the raw payloads. A reply keeps the messages for the requester in self and those addressed
// by character id in others; time passes only when a test moves the clock. Steps within a test
// build on the map, bag and clock that earlier steps left, so their order matters. The PlaySocket
// tests start a real server instead and talk to it through connected clients, for what depends on
// options, sessions or timers.
class Play : public WorldFixture {
 protected:
  Play() : WorldFixture(shippedContent()) {}
  ServerWorld::ControlResult control(const std::string& words) { return world.control(kCharId, words); }
  // Reads only the head of the message, the updating flag and then the bean count; the flag has to
  // be read first to reach the count.
  static std::pair<bool, int> tree(const ServerOut& m) {
    HostReader r(m.payload);
    bool updating = r.readBoolean();
    return {updating, r.readUnsignedByte()};
  }
  // The list is a count byte followed by that many strings, kept in the order sent because a
  // choice is made by index.
  static std::vector<std::string> entries(const ServerOut& m) {
    HostReader r(m.payload);
    std::vector<std::string> out;
    for (int n = r.readUnsignedByte(); n > 0; --n) out.push_back(r.readUTF());
    return out;
  }
  void dieAndGoHome() {
    ASSERT_TRUE(control("kill").ok);
    ASSERT_EQ(me().hp, 0);
    ServerReply home = ask(HostCmd::RETURN_HOME);
    ASSERT_TRUE(find(home.self, HostCmd::MAP_INFO)) << infoOf(home);
  }

  // The item template that a harvest adds to the bag.
  const int bean = 17;
};

}  // namespace

TEST_F(Play, EntryTellsTheTreeAndTheDeadGoHomeRevivedWhereTheTreeBears) {
  const ServerOut* t = find(entry.self, HostCmd::MAGIC_TREE);
  ASSERT_TRUE(t);
  // These three beans are what the first harvest below pays out.
  EXPECT_EQ(tree(*t).second, 3);

  // Asked while alive and away from home, so both requests fail on their own rule before the kill
  // changes the state.
  EXPECT_EQ(infoOf(ask(HostCmd::RETURN_HOME)), ServerTexts::NOT_DEAD);
  EXPECT_EQ(infoOf(ask(HostCmd::MAGIC_TREE, [](HostWriter& w) { w.writeByte(1); })), ServerTexts::TREE_NOT_HOME);

  ServerReply killed = control("kill").out;
  const ServerOut* stats = find(killed.self, HostCmd::CHAR_STATS);
  ASSERT_TRUE(stats);
  // The current HP is the first field of the stats, so the rest of the payload need not be read.
  EXPECT_EQ(HostReader(stats->payload).readInt(), 0);
  // The dead can only go home.
  EXPECT_EQ(infoOf(ask(HostCmd::CHAR_MOVE, [](HostWriter& w) { w.writeShort(100), w.writeShort(312); })),
            ServerTexts::DEAD);
  EXPECT_EQ(infoOf(ask(HostCmd::CHANGE_MAP)), ServerTexts::DEAD);
  // The refused move to x 100 must leave no trace: the character still stands where it entered.
  EXPECT_EQ(me().x, 480);

  ServerReply home = ask(HostCmd::RETURN_HOME);
  ASSERT_TRUE(find(home.self, HostCmd::MAP_INFO));
  EXPECT_EQ(decodeMapInfo(find(home.self, HostCmd::MAP_INFO)->payload).mapId, 21);
  EXPECT_EQ(me().map, 21);
  // Going home also revives with full HP, which the harvest that follows relies on, as the dead
  // can do nothing else.
  EXPECT_EQ(me().hp, me().hpMax);

  // Harvests are measured against this count, so beans already in the bag do not matter.
  const int before = bagCount(bean);
  // Byte 1 harvests; byte 0, used further down, only asks for the tree's state.
  ServerReply harvest = ask(HostCmd::MAGIC_TREE, [](HostWriter& w) { w.writeByte(1); });
  EXPECT_EQ(infoOf(harvest), std::string(ServerTexts::TREE_HARVESTED) + "3" + ServerTexts::TREE_BEANS);
  EXPECT_EQ(bagCount(bean), before + 3);
  ASSERT_TRUE(find(harvest.self, HostCmd::MAGIC_TREE));
  EXPECT_EQ(tree(*find(harvest.self, HostCmd::MAGIC_TREE)).second, 0);
  EXPECT_EQ(infoOf(ask(HostCmd::MAGIC_TREE, [](HostWriter& w) { w.writeByte(1); })), ServerTexts::TREE_EMPTY);

  // One bean a minute, up to five; time short of a whole bean is kept over a harvest.
  clock.ms += 90'000;
  // 90 s have grown one whole bean, which is harvested, and the 30 s left over must stay on the
  // account.
  ask(HostCmd::MAGIC_TREE, [](HostWriter& w) { w.writeByte(1); });
  EXPECT_EQ(bagCount(bean), before + 4);
  // The 30 s kept and these 30 s make one bean; had the harvest reset the timer, the tree would
  // show 0.
  clock.ms += 30'000;
  EXPECT_EQ(
      tree(*find(ask(HostCmd::MAGIC_TREE, [](HostWriter& w) { w.writeByte(0); }).self, HostCmd::MAGIC_TREE)).second, 1);
  // An hour would be 60 beans at one a minute, so the 5 read next is the cap.
  clock.ms += 3'600'000;
  EXPECT_EQ(
      tree(*find(ask(HostCmd::MAGIC_TREE, [](HostWriter& w) { w.writeByte(0); }).self, HostCmd::MAGIC_TREE)).second, 5);
}

TEST_F(Play, CapsuleSendsItsListAndAChoiceMovesThePlayerAndOffersTheWayBack) {
  // A choice is valid only after a list was sent, and none has been yet.
  EXPECT_EQ(infoOf(ask(HostCmd::MAP_SELECT, [](HostWriter& w) { w.writeByte(0); })), ServerTexts::NO_CAPSULE_LIST);
  ASSERT_TRUE(control("give 14 2").ok);
  // Asks for a new list on each call; what it offers depends on the map the player is on at that
  // moment.
  auto use = [&] {
    return ask(HostCmd::ITEM_USE,
               [](HostWriter& w) { w.writeByte(0), w.writeByte(1), w.writeByte(-1), w.writeShort(14); });
  };
  ServerReply list = use();
  const ServerOut* m = find(list.self, HostCmd::MAP_SELECT);
  ASSERT_TRUE(m);
  // The capsule maps but the one the player stands on (map 0).
  EXPECT_EQ(entries(*m), (std::vector<std::string>{"Bến Cảng Gió", "Đảo Mây Trắng", "Rừng Sương Mù"}));
  EXPECT_EQ(bagCount(14), 2) << "the capsule goes with the trip, not with the list";

  // Index 3 is one past the three entries. The refusal must not use up the list, since the choice
  // of index 1 just after still counts.
  EXPECT_EQ(infoOf(ask(HostCmd::MAP_SELECT, [](HostWriter& w) { w.writeByte(3); })), ServerTexts::BAD_REQUEST);
  ServerReply moved = ask(HostCmd::MAP_SELECT, [](HostWriter& w) { w.writeByte(1); });
  ASSERT_TRUE(find(moved.self, HostCmd::MAP_INFO));
  // Index 1 was Đảo Mây Trắng, which is map 4.
  EXPECT_EQ(me().map, 4);
  EXPECT_EQ(bagCount(14), 1);
  EXPECT_EQ(infoOf(ask(HostCmd::MAP_SELECT, [](HostWriter& w) { w.writeByte(0); })), ServerTexts::NO_CAPSULE_LIST)
      << "one choice per list";

  // From a map that no capsule goes to, the list offers the way back to it.
  ASSERT_TRUE(control("transport 0 0 1").ok);
  // The trip was started with 0 seconds, so this request completes it at once and puts the player
  // on map 1.
  ask(HostCmd::TRANSPORT);
  ASSERT_EQ(me().map, 1);
  // Adds to the one capsule left, so that after the next trip takes its own there is still one for
  // the last list.
  ASSERT_TRUE(control("give 14").ok);
  use();
  // Map 0 is on the list again now that the player is elsewhere, and index 0 leads to it.
  ask(HostCmd::MAP_SELECT, [](HostWriter& w) { w.writeByte(0); });
  ASSERT_EQ(me().map, 0);
  auto back = entries(*find(use().self, HostCmd::MAP_SELECT));
  // The three usual entries and the way back, which comes last so that the other indexes do not
  // shift.
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back.back(), std::string(ServerTexts::CAPSULE_RETURN) + "Đồi Cỏ Xanh");
}

TEST_F(Play, ControlCommandsAnswerAndBadOnesAreRefusedWithTheirForm) {
  struct Case {
    const char* words;
    bool ok;
    int8_t sends;  // the message the character gets; 0 none
  };
  // The refused forms sit beside accepted ones: 00034 has an odd number of hex digits, 300 does
  // not fit a command's signed byte, and 101 is one past the limit of 100.
  const Case cases[] = {
      {"where", true, 0},
      {"inject -25 0003414243", true, HostCmd::INFO},
      {"inject -25 00034", false, 0},
      {"inject 300", false, 0},
      {"transport 4 1", true, HostCmd::TRANSPORT},
      {"transport 4 7", false, 0},
      {"transport x 0", false, 0},
      {"captcha 0", true, HostCmd::CAPTCHA},
      {"captcha 3", false, 0},
      {"give 99999", false, 0},
      {"clan chat Chào cả nhà", true, 0},  // goes to every member, itself among them
      {"clan history 101", false, 0},
      {"clan beans 5 3", false, 0},
      {"clan dance", false, 0},
      {"exits refuse 0", true, 0},
      {"exits refuse 101", false, 0},
      {"exits refuse -1", false, 0},
      {"exits 3", false, 0},
      {"fly", false, 0},
      {"", false, 0},
  };
  // All cases run on the same world, so a trip or captcha begun by one is still there for those
  // after it.
  for (const auto& c : cases) {
    ServerWorld::ControlResult r = control(c.words);
    EXPECT_EQ(r.ok, c.ok) << c.words << ": " << r.reply;
    // Only the first message is compared, and a case with 0 makes no claim about what was sent.
    if (c.sends) {
      ASSERT_FALSE(r.out.self.empty()) << c.words;
      EXPECT_EQ(r.out.self.front().cmd, c.sends) << c.words;
    }
    if (!r.ok) {
      EXPECT_FALSE(r.reply.empty()) << c.words;
    }
  }
  // The payload is a two-byte length and then the text: 0003 followed by 41 42 43 reads as ABC.
  EXPECT_EQ(decodeText(control("inject -25 0003414243").out.self.front().payload), "ABC");
  EXPECT_FALSE(world.control(4242, "kill").ok) << "only an online character";
}

TEST_F(Play, HelpListsEveryCommandWithTheUsageThatItsRefusalGives) {
  ServerWorld::ControlResult help = world.control(4242, "help");  // needs no character
  ASSERT_TRUE(help.ok);
  // The whole text is compared, so a command added or reworded has to be changed here too.
  EXPECT_EQ(
      help.reply,
      "inject CMD [HEX]\nignore CMD [COUNT]\nkill\nboss [TEXT]\ntransport SECONDS TYPE [MAP]\n"
      "captcha STEP 0, 1 or 2\n"
      "clan chat TEXT, history N (0-100), beans GOT ASKED, ask ASKED or join NAME\ninvite clan|duel|trade [FROM]\n"
      "tutorial done or again\ngive TEMPLATE [QUANTITY]\ncrowd near|far MONSTERS PLAYERS ITEMS\nhp HP [MAX]\nexits "
      "refuse N (0-100)\nwhere\nhelp");
  // A refusal is the command word, "wants" and the usage from its help line; an unknown word gets
  // a form of its own. Zero is refused as a count for ignore and as a quantity for give.
  const std::pair<const char*, const char*> refusals[] = {
      {"inject 300", "inject wants CMD [HEX]"},
      {"ignore -23 0", "ignore wants CMD [COUNT]"},
      {"tutorial", "tutorial wants done or again"},
      {"transport x 0", "transport wants SECONDS TYPE [MAP]"},
      {"captcha 3", "captcha wants STEP 0, 1 or 2"},
      {"clan", "clan wants chat TEXT, history N (0-100), beans GOT ASKED, ask ASKED or join NAME"},
      {"give 1 0", "give wants TEMPLATE [QUANTITY]"},
      {"crowd near 1 1", "crowd wants near|far MONSTERS PLAYERS ITEMS"},
      {"hp many", "hp wants HP [MAX]"},
      {"fly", "unknown command fly (help lists the commands)"},
  };
  for (const auto& [words, reply] : refusals) {
    ServerWorld::ControlResult r = control(words);
    EXPECT_FALSE(r.ok) << words;
    EXPECT_EQ(r.reply, reply) << words;
    // A refused command must have no side effect that a player could see.
    EXPECT_TRUE(r.out.self.empty() && r.out.others.empty()) << words;
  }
}

// What a journey meets when the server will not let the character through: the refusal of a
// character standing elsewhere, for the given number of requests, standing in an exit or not.
TEST_F(Play, ExitsRefuseRefusesTheNextMapChangesThenTakesThemAgain) {
  moveTo(20, 300);  // in the village's exit to the hills
  ASSERT_TRUE(control("exits refuse 2").ok);
  // The character does stand in the exit, so NOT_AT_EXIT can only come from the command; each
  // request uses up one of the two refusals.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(infoOf(ask(HostCmd::CHANGE_MAP)), ServerTexts::NOT_AT_EXIT) << i;
    EXPECT_EQ(me().map, 0) << i;
  }
  ASSERT_TRUE(find(ask(HostCmd::CHANGE_MAP), HostCmd::MAP_INFO)) << "taken once the refusals are used up";
  EXPECT_EQ(me().map, 1);
  // 0 takes them again at once.
  ASSERT_TRUE(control("exits refuse 5").ok);
  // Cancels the five refusals still pending, without which the map change below would fail.
  ASSERT_TRUE(control("exits refuse 0").ok);
  moveTo(1159, 300);  // the hills' exit back
  ASSERT_TRUE(find(ask(HostCmd::CHANGE_MAP), HostCmd::MAP_INFO));
  EXPECT_EQ(me().map, 0);
}

TEST_F(Play, TransportCommandStartsATripThatTheTransportNowRequestCompletes) {
  ServerWorld::ControlResult r = control("transport 3 1");
  ASSERT_TRUE(r.ok);
  // The start message carries the seconds as a short and then the type as a byte, in the order the
  // command gave them.
  HostReader start(r.out.self.front().payload);
  EXPECT_EQ(start.readShort(), 3);
  EXPECT_EQ(start.readByte(), 1);
  ServerReply early = ask(HostCmd::TRANSPORT);
  // Asking too early is answered with a time to wait and leaves the trip running, so the same
  // request can succeed later.
  EXPECT_GT(early.retryAfterMs, 0) << "a submarine cannot be hurried";
  // Exactly the three seconds of the trip: arrival is allowed at the limit, not only past it.
  clock.ms += 3000;
  ServerReply arrived = ask(HostCmd::TRANSPORT);
  ASSERT_TRUE(find(arrived.self, HostCmd::MAP_INFO));
  EXPECT_EQ(me().map, 5);
}

TEST_F(Play, BossLinesAlternateAppearanceAndKillInTheFormTheAnnouncementParserReads) {
  // Each call moves the world's cycle on: a boss appears, the same boss is killed, then the next
  // one appears. The three expectations therefore depend on the order of the calls.
  const std::string appear = world.nextBossLine();
  EXPECT_EQ(appear, "BOSS Chúa Rừng Sương vừa xuất hiện tại Rừng Sương Mù khu vực 1");
  const std::string kill = world.nextBossLine();
  EXPECT_EQ(kill, "BOSS Chúa Rừng Sương vừa bị Lãng Du tiêu diệt tại Rừng Sương Mù khu vực 1");
  EXPECT_NE(world.nextBossLine().find("Vua Cua Đá vừa xuất hiện tại Vịnh San Hô"), std::string::npos);

  ServerWorld::ControlResult r = control("boss BOSS Tự Đặt vừa xuất hiện tại Đồi Cỏ Xanh khu vực 0");
  ASSERT_TRUE(r.ok);
  // The announcement goes out through others even to the character that gave the command; with one
  // player online that makes one message.
  ASSERT_EQ(r.out.others.size(), 1u);
  EXPECT_EQ(r.out.others[0].first, kCharId);
  EXPECT_EQ(r.out.others[0].second.cmd, HostCmd::VIP_CHAT);
  EXPECT_EQ(decodeText(r.out.others[0].second.payload), "BOSS Tự Đặt vừa xuất hiện tại Đồi Cỏ Xanh khu vực 0");
}

TEST_F(Play, ClanHistoryIsSentNewestFirstAndTheBoardIsBounded) {
  ServerWorld::ControlResult r = control("clan history 25");
  ASSERT_TRUE(r.ok) << r.reply;
  const ServerOut* h = find(r.out.self, HostCmd::CLAN_MESSAGE);
  ASSERT_TRUE(h);
  // Fields are read in wire order: a leading byte, the number of records, then the records. Values
  // that are not checked still have to be read to reach the next one.
  HostReader rd(h->payload);
  EXPECT_EQ(rd.readByte(), 1);
  ASSERT_EQ(rd.readShort(), 25);
  // The first record: a chat, the newest.
  EXPECT_EQ(rd.readByte(), 0);
  const int firstId = rd.readInt();
  rd.readInt();
  EXPECT_FALSE(rd.readUTF().empty());
  rd.readByte();
  // The time is sent as seconds less 1,000,000,000, so adding that back must give the clock's
  // start in seconds.
  EXPECT_EQ(int64_t{rd.readInt()} + 1'000'000'000, kStartMs / 1000);
  EXPECT_EQ(rd.readUTF(), "Tin nhắn 25");
  EXPECT_EQ(firstId, 25);

  ASSERT_TRUE(control("clan history 100").ok);
  // The newest message is at the front, so the board can be held to kClanKeep entries and still
  // have message 100.
  EXPECT_EQ(world.clanBoard().size(), ServerWorld::kClanKeep);
  EXPECT_EQ(world.clanBoard().front().text, "Tin nhắn 100");

  // The next login gets the board as history.
  world.leave(kCharId);
  // Entering goes by account name, while leaving went by character id.
  auto e = world.enter(kAccount);
  ASSERT_TRUE(e && find(e->reply.self, HostCmd::CLAN_MESSAGE));
}

TEST(PlaySocket, ControlRequestsAreRefusedUnlessTheServerAcceptsThem) {
  for (bool enabled : {false, true}) {
    ServerOptions o = testOptions();
    // A fresh server for each value, with nothing else changed, so the option alone decides the
    // outcome.
    o.devControl = enabled;
    TestServer ts(content(), o);
    RawClient c(ts.port());
    c.send(*loginMessage());
    ASSERT_TRUE(c.waitFor(HostCmd::MAP_INFO));
    HostMessage m(HostCmd::DEV_CONTROL);
    // 0001 is the length and 41 the letter A.
    m.writer().writeUTF("inject -25 000141");
    c.send(m);
    if (enabled) {
      auto injected = c.waitFor(HostCmd::INFO);
      ASSERT_TRUE(injected);
      EXPECT_EQ(decodeText(injected->payload), "A");
    }
    auto reply = c.waitFor(HostCmd::DEV_CONTROL);
    ASSERT_TRUE(reply) << enabled;
    HostReader r(reply->payload);
    // The reply opens with whether the command was accepted; a refusal puts its text right after.
    EXPECT_EQ(r.readBoolean(), enabled);
    if (!enabled) {
      EXPECT_EQ(r.readUTF(), ServerTexts::CONTROL_REFUSED);
      EXPECT_FALSE(c.waitFor(HostCmd::INFO, std::chrono::milliseconds(50))) << "nothing was injected";
    }
  }
}

TEST(PlaySocket, NewRequestsCutInsideTheirPayloadAreRefusedAndTheSessionStays) {
  ServerOptions o = testOptions();
  // With control off, the cut DEV_CONTROL would be answered with a control refusal and its payload
  // would not be tested.
  o.devControl = true;
  TestServer ts(content(), o);
  RawClient c(ts.port());
  c.send(*loginMessage());
  ASSERT_TRUE(c.waitFor(HostCmd::MAP_INFO));
  // An empty payload ends before the first field that each of these requests has to carry.
  for (int8_t cmd : {HostCmd::MAGIC_TREE, HostCmd::MAP_SELECT, HostCmd::DEV_CONTROL}) {
    c.send(HostMessage(cmd, {}));
    auto info = c.waitFor(HostCmd::INFO);
    ASSERT_TRUE(info) << int(cmd);
    EXPECT_EQ(decodeText(info->payload), ServerTexts::BAD_REQUEST);
  }
  // This request needs no payload, and its answer shows that the three bad ones did not close the
  // session.
  c.send(HostMessage(HostCmd::WELFARE));
  EXPECT_TRUE(c.waitFor(HostCmd::WELFARE));
}

TEST(PlaySocket, BossLinesComeAtTheIntervalToEveryOnePlayer) {
  // With a single boss every line carries the same name and place, and only appearance and kill
  // change.
  ServerContent c = content({{"monsters.json", R"({"monsters": [{"templateId": 1, "name": "Sói Cỏ", "hp": 100}],
                                                  "bosses": [{"name": "Sói Đầu Đàn", "map": 1}]})"}});
  ServerOptions o = testOptions();
  // Short enough for each client to gather its three lines quickly.
  o.bossIntervalMs = 20;
  TestServer ts(std::move(c), o);
  RawClient a(ts.port()), b(ts.port());
  a.send(*loginMessage());
  b.send(*loginMessage("ban"));
  ASSERT_TRUE(a.waitFor(HostCmd::MAP_INFO));
  ASSERT_TRUE(b.waitFor(HostCmd::MAP_INFO));
  for (RawClient* client : {&a, &b}) {
    // Lines sent before this client was in are not its; the cycle goes on appearance, kill, appearance.
    std::vector<std::string> lines;
    while (lines.size() < 3) {
      auto m = client->waitFor(HostCmd::VIP_CHAT);
      ASSERT_TRUE(m);
      lines.push_back(decodeText(m->payload));
    }
    // Starts at the second line, as the first may be of either kind and each line is judged
    // against the one before it.
    for (size_t i = 1; i < lines.size(); ++i) {
      bool appear = lines[i].find(" vừa xuất hiện tại Đồi Thử khu vực 0") != std::string::npos;
      bool kill = lines[i].find(" tiêu diệt tại Đồi Thử khu vực 0") != std::string::npos;
      // Exactly one of the two forms must match; a line matching neither or both fails.
      EXPECT_TRUE(appear != kill) << lines[i];
      // A search limited to position 0 tests for a prefix.
      EXPECT_EQ(lines[i].rfind("BOSS Sói Đầu Đàn", 0), 0u) << lines[i];
      EXPECT_NE(lines[i - 1].find("xuất hiện") != std::string::npos, appear) << "they alternate";
    }
  }
}
