// The real client in this process against a dev server the test started: scripts drive it, the
// assertions read its trace and the server's state.
#include "ServerPlaySupport.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostTileMap.h"
#include "host/net/HostRequests.h"
#include "host/toolkit/HostMobHunter.h"
#include "host/toolkit/HostModTools.h"
#include "host/ui/HostTexts.h"
#include "screens/ClanMessage.h"

using namespace E2E;

namespace {

// Sums the quantity over the whole bag, so several stacks of one template add up. Empty slots are
// skipped, and a template that is not held gives 0.
int bagCount(const ServerCharacter& c, int templateId) {
  int n = 0;
  for (const auto& s : c.bag)
    if (s && s->templateId == templateId) n += s->quantity;
  return n;
}

// Collects the frame's text and image events, one JSON line each, to show in a failure message
// what was on screen. Images whose path starts with /tiles are left out, since the map's ground
// would bury the rest. The tests stream it behind an assertion, so the trace is read again for it
// only when that assertion fails.
std::string dumpFrame(const std::vector<Event>& t, int f) {
  std::string out;
  for (const auto& e : t)
    if (e.f() == f &&
        (e.ev() == "text" || (e.ev() == "image" && e.j["path"].get<std::string>().rfind("/tiles", 0) != 0)))
      out += e.j.dump() + "\n";
  return out;
}

}  // namespace

TEST_F(LivePlay, WelfarePanelFromTheServersReplyAClaimItGrantsAndAPurchaseThatChargesCoin) {
  ASSERT_EQ(play("frames 2\ntap 170 44\ntap 352 180\nwaitfor 103 600\nframes 2\n"), "");
  auto button = imageIn("/torvane/btn_gold.png");
  ASSERT_TRUE(button) << "the demo character has a claimable milestone\n" << dumpFrame(trace(), lastFrame(trace()));
  // me() returns a copy, so this keeps the claims as they were while the server's character
  // changes.
  const ServerCharacter before = me();
  // The trace covers the whole session and already holds the 103 that opened the panel, so the
  // check below is relative to this count.
  const size_t welfareBefore = messages("recv", 103).size();
  ASSERT_EQ(play(tapOnImage(*button) + "waitfor 103 600\nframes 2\n"), "");
  ASSERT_EQ(messages("send", 105).size(), 1u);
  EXPECT_EQ(me().claimed.size(), before.claimed.size() + 1) << "the server granted the claim";
  EXPECT_EQ(messages("recv", 103).size(), welfareBefore + 1) << "and sent the refreshed panel";
  EXPECT_FALSE(messages("recv", -36).empty()) << "with the new bag";
  EXPECT_TRUE(imageIn("/torvane/phucloi_bg.png")) << "the panel stays open";

  // The shop tab: a purchase is confirmed, then charged in Coin.
  auto shop = textIn("Cửa hàng");
  ASSERT_TRUE(shop) << dumpFrame(trace(), lastFrame(trace()));
  ASSERT_EQ(play(tapOn(*shop) + "frames 2\n"), "");
  auto buy = textIn("Mua 10000");
  ASSERT_TRUE(buy) << dumpFrame(trace(), lastFrame(trace()));
  ASSERT_EQ(play(tapOn(*buy) + "frames 2\n"), "");
  // The button is looked up only when the full question is drawn. It needs the exact match: a
  // search for a part would also accept the question itself, which begins with the same word.
  auto yes = textIn("Mua \"Gói bình máu\" với giá 10000 Coin?") ? textIs("Mua") : std::nullopt;
  ASSERT_TRUE(yes) << "a purchase asks first\n" << dumpFrame(trace(), lastFrame(trace()));
  // Read after the claim and just before the confirmation, so that the difference is the purchase
  // alone.
  const int64_t coin = me().coin;
  ASSERT_EQ(play(tapOn(*yes) + "waitfor 103 600\nframes 2\n"), "");
  EXPECT_EQ(me().coin, coin - 10000) << "the first shop milestone costs 10.000 Coin";
  EXPECT_FALSE(messages("recv", -31).empty()) << "the money was sent";
}

TEST_F(LivePlay, NewsBoardShowsTheServersArticles) {
  ASSERT_EQ(play("frames 2\ntap 170 44\ntap 419 180\nwaitfor 104 600\nframes 2\n"), "");
  // Request and reply share code 104, so the direction tells them apart.
  ASSERT_EQ(messages("send", 104).size(), 1u);
  EXPECT_TRUE(textIn("Sự kiện Lá Phong Đỏ")) << dumpFrame(trace(), lastFrame(trace()));
}

TEST_F(LivePlay, TransportTripEndsWithTheTransportNowRequestAndTheMove) {
  // A submarine trip to the bay: the vessel crosses W/2 + 30 px at 2 px a frame, then asks. (The
  // server's clock is real time and the client's virtual, so the trip's own length is left at 0.)
  ASSERT_EQ(play("frames 2\nserver transport 0 1\nwaitfor -105 300\nwaitfor -24 900\nframes 1\n"), "");
  auto asked = messages("send", -105);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].j["hex"], "");
  // A -24 received before the trip counts here too, so the last one is the trip's. Its frame may
  // equal that of the request but not precede it.
  auto moved = messages("recv", -24);
  ASSERT_GE(moved.size(), 2u);
  EXPECT_GE(moved.back().f(), asked[0].f());
  // The server's character and the client's loaded map are checked separately, since either could
  // change without the other.
  EXPECT_EQ(me().map, 5);
  EXPECT_EQ(HostTileMap::mapID, 5);
}

TEST_F(LivePlay, AutomaticJourneyOverThreeMapsThroughExits) {
  // The toolkit's menu, its "Xmap" row, then the destination two maps away.
  ASSERT_EQ(play("frames 2\ntap 170 44\ntap 218 180\nframes 2\n"), "");
  auto xmap = textIn("Bản đồ tự động");
  ASSERT_TRUE(xmap) << dumpFrame(trace(), lastFrame(trace()));
  ASSERT_EQ(play(tapOn(*xmap) + "frames 2\n"), "");
  auto forest = textIn("Rừng Sương Mù [2]");
  ASSERT_TRUE(forest) << dumpFrame(trace(), lastFrame(trace()));
  // One -24 is awaited for each map change on the way, the second being the arrival on map 2.
  ASSERT_EQ(play(tapOn(*forest) + "waitfor -24 600\nwaitfor -24 600\nframes 30\n"), "");
  EXPECT_EQ(me().map, 2);
  EXPECT_GE(messages("send", -23).size(), 2u) << "two exits taken";
  EXPECT_TRUE(messages("send", -43).empty()) << "no capsule on this journey";
}

TEST_F(LivePlay, BossLineOnTheVipChatIsShownTappedAndTravelledTo) {
  ASSERT_EQ(play("frames 2\nserver boss BOSS Sói Đầu Đàn vừa xuất hiện tại Đồi Cỏ Xanh khu vực 0\n"
                 "waitfor -26 300\nframes 2\n"),
            "");
  // Only the start of the line is matched; what follows the last dash is left open.
  auto line = textIn("Sói Đầu Đàn - Đồi Cỏ Xanh - ");
  ASSERT_TRUE(line) << dumpFrame(trace(), lastFrame(trace()));
  EXPECT_EQ((*line)["align"], 1);
  ASSERT_EQ(HostModTools::bossList.size(), 1);
  // The line's button: right-aligned 5 px from the edge, from y 55.
  ASSERT_EQ(play("tap 630 60\nwaitfor -24 600\nframes 2\n"), "");
  EXPECT_EQ(me().map, 1);
}

TEST_F(LivePlay, DeathGoBackAndTheCharacterBackAtItsRecordedSpot) {
  // Stand in zone 1 of the village, away from its items (the hunter picks none here).
  HostMobHunter::settings.isAutoPickItems = false;
  HostRequests::instance().requestChangeZone(1, -1);
  // The zone change is answered with a -24, awaited here so that the move below happens in the new
  // zone.
  ASSERT_EQ(play("waitfor -24 300\nframes 2\n"), "");
  HostModTools::moveTo(800, 312);
  ASSERT_EQ(play("frames 2\nserver kill\nwaitfor -32 300\nframes 2\n"), "");
  ASSERT_TRUE(HostCharacter::me()->isDead());
  // The go-back row of the toolkit's menu, switched on while dead.
  ASSERT_EQ(play("tap 170 44\ntap 218 180\nframes 2\n"), "");
  auto row = textIn("Quay về chỗ cũ khi chết");
  ASSERT_TRUE(row) << dumpFrame(trace(), lastFrame(trace()));
  ASSERT_EQ(play(tapOn(*row) + "waitfor -24 300\nframes 2\n"), "");
  ASSERT_EQ(messages("send", -15).size(), 1u) << "the return-home request";
  // Map 21 is the home the dead character is sent to, the first stop before the way back.
  EXPECT_EQ(me().map, 21);
  EXPECT_EQ(HostModTools::mapIdOf("Làng Lá Phong"), 0);
  // The spot recorded when the option went on (the hunter may have walked to an item before).
  const HostHunterSettings& spot = HostMobHunter::settings;
  EXPECT_EQ(spot.mapGoback, 0);
  EXPECT_EQ(spot.zoneGoback, 1);
  // me() reads the server's world, so this waits until the server itself has the character on the
  // spot, not just the client. The limit of 1800 frames is 30 seconds of client time at 60 frames
  // a second.
  ASSERT_TRUE(framesUntil([&] { return me().map == 0 && me().zone == 1 && me().x == spot.xGoback; }, 1800))
      << "map " << me().map << " zone " << me().zone << " x " << me().x << ", recorded x " << spot.xGoback;
  EXPECT_EQ(me().y, spot.yGoback);
  EXPECT_EQ(me().hp, me().hpMax);
  EXPECT_EQ(messages("send", -34).size(), 1u) << "the beans were harvested at home";
  // Template 17 is the beans harvested on the way.
  EXPECT_GT(bagCount(me(), 17), 0);
}

TEST_F(LivePlay, ClanHistoryOfTwentyFiveKeepsTheTwentyNewest) {
  ASSERT_EQ(play("frames 2\nserver clan history 25\nwaitfor -51 300\nframes 1\n"), "");
  ASSERT_EQ(ClanMessage::vMessage.size(), 20);
  // The newest message comes first. Of 25 messages the 20 kept are 25 down to 6, so index 19 holds
  // number 6.
  EXPECT_EQ(ClanMessage::vMessage[0]->chat.at(0), "Tin nhắn 25");
  EXPECT_EQ(ClanMessage::vMessage[19]->chat.at(0), "Tin nhắn 6");
  ASSERT_EQ(play("server clan chat Chào cả nhà\nwaitfor -51 300\nframes 1\n"), "");
  ASSERT_EQ(ClanMessage::vMessage.size(), 20);
  EXPECT_EQ(ClanMessage::vMessage[0]->chat.at(0), "Chào cả nhà");
  // The new line takes index 0 and pushes the others down by one: number 6 drops out and 7 becomes
  // the last.
  EXPECT_EQ(ClanMessage::vMessage[19]->chat.at(0), "Tin nhắn 7");
}

TEST_F(LivePlay, JourneyTakesACapsuleWhenItIsShorterAndChoosesFromTheServersList) {
  // The capsule is template 14. The wait for -36 makes sure that the client's bag holds it before
  // the journey is planned.
  ASSERT_EQ(play("frames 2\nserver give 14\nwaitfor -36 300\nframes 2\ntap 170 44\ntap 218 180\nframes 2\n"), "");
  auto xmap = textIn("Bản đồ tự động");
  ASSERT_TRUE(xmap);
  ASSERT_EQ(play(tapOn(*xmap) + "frames 2\n"), "");
  auto forest = textIn("Rừng Sương Mù [2]");
  ASSERT_TRUE(forest);
  ASSERT_EQ(play(tapOn(*forest) + "waitfor -91 300\nwaitfor -24 600\nframes 2\n"), "");
  ASSERT_EQ(messages("send", -43).size(), 1u) << "the capsule was used";
  auto chosen = messages("send", -91);
  ASSERT_EQ(chosen.size(), 1u);
  // The answer is a zero-based index into the list, so the third name is sent as the single byte
  // 02.
  EXPECT_EQ(chosen[0].j["hex"], "02") << "the list: Bến Cảng Gió, Đảo Mây Trắng, Rừng Sương Mù";
  // The same destination takes two exits on foot.
  EXPECT_TRUE(messages("send", -23).empty()) << "no exit walked";
  EXPECT_EQ(me().map, 2);
  // The trip used up the capsule given above.
  EXPECT_EQ(bagCount(me(), 14), 0);
}

TEST_F(LivePlay, CaptchaShowsTheCreatureUntilTheServerSaysItIsSolved) {
  ASSERT_EQ(play("frames 2\nserver captcha 0\nwaitfor -76 300\nframes 2\n"), "");
  EXPECT_TRUE(HostGameScreen::captchaMob);
  // Five dashes stand for keys not typed yet.
  EXPECT_EQ(HostGameScreen::captchaInput, "-----");
  EXPECT_TRUE(textIs("-----")) << "the typed keys above the creature";
  // Each state is awaited before the next is asked for. The closing frames are needed because
  // textIs looks only at the last frame drawn, which must come after the creature has gone.
  ASSERT_EQ(play("server captcha 1\nwaitfor -76 300\nserver captcha 2\nwaitfor -76 300\nframes 3\n"), "");
  EXPECT_FALSE(HostGameScreen::captchaMob);
  EXPECT_FALSE(textIs("-----"));
}
