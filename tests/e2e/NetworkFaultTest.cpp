// The real client and a dev server of the test's own under network faults: refused logins that are
// not tried again by themselves, and the fault proxy between the two: delays and jitter during a claim
// and a purchase, a cut right after each request that changes the world (it is applied once or not
// at all, the client never sends it again by itself and then shows the server's state; a trade
// confirmation among them), a stall that the client reports and recovers from, and journeys and
// return trips that end when their map changes are refused or the connection goes.
#include <algorithm>
#include <functional>

#include "ServerPlaySupport.h"
#include "features/TorvaneFeatures.h"
#include "host/HostHooks.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostGameMessages.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostServerList.h"
#include "host/game/HostTileMap.h"
#include "host/game/HostTrade.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostCommandCodes.h"
#include "host/net/HostRequests.h"
#include "host/net/HostSession.h"
#include "host/net/HostTcpConnection.h"
#include "host/toolkit/HostMapTravel.h"
#include "host/toolkit/HostMobHunter.h"
#include "host/toolkit/HostModTools.h"
#include "host/toolkit/HostTaskRunner.h"
#include "host/ui/HostLoginScreens.h"
#include "host/ui/HostPanel.h"
#include "host/ui/HostTexts.h"
#include "screens/TransportScr.h"
#include "tests/support/FaultProxy.h"

using namespace E2E;
using Dir = FaultProxy::Dir;

// A client whose password the server no longer takes would otherwise log in again after every
// reconnect, adding failures that the server counts against the account.
TEST_F(LivePlay, RefusedLoginIsNotTriedAgainByItselfOnlyFromTheLoginButton) {
  const uint16_t port = server->port();
  server->stop();
  ServerOptions o;
  o.bind = "127.0.0.1";
  o.port = port;
  o.threads = 1;
  o.maxLoginFailures = 1;  // the server closes at once after a refusal
  server = std::make_unique<GameServer>(shippedContent(), o);
  server->world().setSettingPasswordHash(ServerPassword::hash("khác", ServerPassword::Strength::Minimum));
  std::string error;
  ASSERT_TRUE(server->start(error)) << error;
  auto logins = [&] { return messages("send", HostCmd::LOGIN).size(); };
  ASSERT_TRUE(framesUntil([] { return !HostGameMessages::loginError.empty(); }, 3000));
  // Half a minute of the client's time: backoff would have tried several times by now.
  ASSERT_EQ(play("frames 1800\n"), "");
  EXPECT_EQ(logins(), 2u) << "the first login and the refused one";
  EXPECT_FALSE(HostGameMessages::loggedIn);
  ASSERT_TRUE(HostServerListScreen::onLogin);
  HostServerListScreen::onLogin();
  ASSERT_EQ(play("frames 600\n"), "");
  EXPECT_EQ(logins(), 3u);
}

// The fault found in use: a test's client that reached the chooser connected to the built-in list's
// port, whatever listened there, and its logins failed there.
TEST_F(LivePlay, TheChooserOfAClientStartedForOneServerLeadsOnlyToThatServer) {
  ASSERT_EQ(HostServerList::addresses, std::vector<std::string>{"127.0.0.1"});
  ASSERT_EQ(HostServerList::ports, std::vector<int>{server->port()});
  auto logins = [&] { return messages("send", HostCmd::LOGIN).size(); };
  ASSERT_EQ(play("frames 2\n"), "");
  const size_t before = logins();
  HostServerList::choose(0);
  HostServerList::selectServer();
  ASSERT_TRUE(framesUntil([&] { return logins() > before; }, 600)) << "logged in again after the choice";
  ASSERT_EQ(play("frames 60\n"), "");
  EXPECT_EQ(logins(), before + 1);
  EXPECT_TRUE(HostGameMessages::loggedIn);
  EXPECT_TRUE(server->world().isOnline(kCharId)) << "back on the test's own server";
}

// A trip start that the server holds no trip for (as after a restart): the transport-now request is
// answered "Bạn không ở trong chuyến đi nào", and the scene gives way to the game screen.
TEST_F(LivePlay, TransportSceneWithoutATripOnTheServerLeavesOnItsAnswer) {
  ASSERT_EQ(play("frames 2\n"), "");
  std::string error;
  ASSERT_TRUE(app->inject(HostCmd::TRANSPORT, {0, 0, 1}, error)) << error;  // no time, the submarine
  ASSERT_TRUE(
      framesUntil([] { return TransportScr::instance && HostCanvas::currentScreen == TransportScr::instance; }, 60));
  ASSERT_TRUE(framesUntil([] { return HostCanvas::currentScreen == HostGameScreen::instance; }, 900))
      << "the scene waited on";
  EXPECT_EQ(messages("send", HostCmd::TRANSPORT).size(), 1u);
  EXPECT_TRUE(HostGameMessages::loggedIn);
}

namespace {

// The client plays through a fault proxy in front of the test's server.
class ProxyPlay : public LivePlay {
 protected:
  void SetUp() override {
    useTempDir("torvane-proxy-");
    server = startServer();
    ASSERT_TRUE(server);
    proxy = std::make_unique<FaultProxy>(server->port());
    ASSERT_TRUE(startClient("127.0.0.1:" + std::to_string(proxy->port())));
    // The hunter would walk to the village's items and pick them: requests of its own in flight.
    HostMobHunter::settings.isAutoPickItems = false;
  }
  void TearDown() override {
    app.reset();
    proxy.reset();
    if (server) server->stop();
  }
  static bool inGame() { return HostGameMessages::loggedIn && HostCanvas::currentScreen == HostGameScreen::instance; }
  // Frames until the connection is lost and the client is back in the game over a new one.
  ::testing::AssertionResult lostAndBack(int maxFrames = 6000) {
    if (!framesUntil([] { return !HostGameMessages::loggedIn; }, maxFrames))
      return ::testing::AssertionFailure() << "the connection was not lost";
    if (!framesUntil([] { return inGame(); }, maxFrames))
      return ::testing::AssertionFailure() << "the client did not come back";
    // The rest of the login's messages.
    for (int i = 0; i < 30; ++i) app->frame();
    return ::testing::AssertionSuccess();
  }
  void expectClientShowsTheServersState() { EXPECT_EQ(stateDifference(me()), ""); }
  std::unique_ptr<FaultProxy> proxy;
};

int claims(const ServerCharacter& c) {
  int n = 0;
  for (const auto& [key, times] : c.claimed) n += times;
  return n;
}

// Milestones the client's welfare data shows as received.
int receivedMarks() {
  int n = 0;
  for (const auto& tab : TorvaneFeatures::phucLoiTabs)
    for (const auto& moc : tab.mocs) n += moc.received;
  return n;
}

int bagCount(const ServerCharacter& c, int templateId) {
  int n = 0;
  for (const auto& s : c.bag)
    if (s && s->templateId == templateId) n += s->quantity;
  return n;
}

}  // namespace

TEST_F(ProxyPlay, SlowJitteryLinkDuringAWelfareClaimAndAPurchaseChargesAndGrantsOnce) {
  proxy->setDelay(Dir::Up, 300, 100);
  proxy->setDelay(Dir::Down, 300, 100);
  ASSERT_EQ(play("frames 2\ntap 170 44\ntap 352 180\nwaitfor 103 900\nframes 2\n"), "");
  auto button = imageIn("/torvane/btn_gold.png");
  ASSERT_TRUE(button);
  const ServerCharacter before = me();
  ASSERT_EQ(play(tapOnImage(*button) + "waitfor 103 900\nframes 2\n"), "");
  EXPECT_EQ(claims(me()), claims(before) + 1);
  auto shop = textIn("Cửa hàng");
  ASSERT_TRUE(shop);
  ASSERT_EQ(play(tapOn(*shop) + "frames 2\n"), "");
  auto buy = textIn("Mua 10000");
  ASSERT_TRUE(buy);
  ASSERT_EQ(play(tapOn(*buy) + "frames 2\n"), "");
  auto yes = textIs("Mua");
  ASSERT_TRUE(yes);
  ASSERT_EQ(play(tapOn(*yes) + "waitfor 103 900\nframes 60\n"), "");
  EXPECT_EQ(me().coin, before.coin - 10000);
  EXPECT_EQ(claims(me()), claims(before) + 2);
  EXPECT_EQ(proxy->framesPassed(Dir::Up, HostCmd::CLAIM), 2);
  EXPECT_TRUE(HostGameMessages::loggedIn) << "a slow link is no lost one";
  EXPECT_EQ(proxy->connections(), 1);
  expectClientShowsTheServersState();
}

TEST_F(ProxyPlay, CutRightAfterAClaimLeftTheClientIsAppliedOnceAndNeverSentAgain) {
  ASSERT_EQ(play("frames 2\ntap 170 44\ntap 352 180\nwaitfor 103 600\nframes 2\n"), "");
  auto button = imageIn("/torvane/btn_gold.png");
  ASSERT_TRUE(button);
  const ServerCharacter before = me();
  const int marksBefore = receivedMarks();
  proxy->resetAfterFrame(Dir::Up, HostCmd::CLAIM);
  ASSERT_EQ(play(tapOnImage(*button)), "");
  ASSERT_TRUE(lostAndBack());
  EXPECT_EQ(proxy->cuts(), 1);
  EXPECT_EQ(claims(me()), claims(before) + 1) << "the server had it whole";
  EXPECT_EQ(proxy->framesPassed(Dir::Up, HostCmd::CLAIM), 1) << "the client never sent it again";
  expectClientShowsTheServersState();
  EXPECT_EQ(TorvaneFeatures::view, TorvaneFeatures::VIEW_NONE) << "the panel of before the cut is not shown";
  // The welfare panel is asked for again only by the player; its answer shows the milestone received.
  ASSERT_EQ(play("frames 2\ntap 170 44\ntap 352 180\nwaitfor 103 600\nframes 2\n"), "");
  EXPECT_EQ(claims(me()), claims(before) + 1);
  EXPECT_EQ(receivedMarks(), marksBefore + 1);
}

TEST_F(ProxyPlay, CutRightAfterAnItemUseLeftTheClientUsesItOnceAndNeverAgain) {
  // Slot 0 of the demo character holds beans that heal when used.
  ASSERT_EQ(play("frames 2\n"), "");
  ASSERT_TRUE(me().bag[0]);
  const int templateId = me().bag[0]->templateId, beans = bagCount(me(), templateId);
  proxy->resetAfterFrame(Dir::Up, HostCmd::ITEM_USE);
  HostRequests::instance().useItem(0, 1, 0, -1);
  ASSERT_TRUE(lostAndBack());
  EXPECT_EQ(bagCount(me(), templateId), beans - 1);
  EXPECT_EQ(proxy->framesPassed(Dir::Up, HostCmd::ITEM_USE), 1);
  expectClientShowsTheServersState();
}

TEST_F(ProxyPlay, CutRightAfterAMapChangeLeftTheClientMovesOnceAndTheClientShowsTheNewMap) {
  // The village's west exit, on the ground.
  HostModTools::moveTo(20, 312);
  ASSERT_EQ(play("frames 30\n"), "");
  ASSERT_EQ(me().x, 20);
  const int from = me().map;
  proxy->resetAfterFrame(Dir::Up, HostCmd::CHANGE_MAP);
  HostRequests::instance().requestChangeMap();
  ASSERT_TRUE(lostAndBack());
  EXPECT_NE(me().map, from) << "the server took the exit";
  EXPECT_EQ(proxy->framesPassed(Dir::Up, HostCmd::CHANGE_MAP), 1);
  expectClientShowsTheServersState();
}

TEST_F(ProxyPlay, CutRightAfterATradeConfirmationLeftTheClientMovesTheItemsOnceAndNeverAgain) {
  // The server player of the village asks for a trade; the client accepts and offers two potions
  // and 300 Coin. The server player confirms as soon as the player has, so the server moves
  // everything when the confirmation arrives, before it sees the connection end.
  ASSERT_EQ(play("frames 3\nserver invite trade\n"), "");
  ASSERT_TRUE(framesUntil([] { return HostGameScreen::yesNoPopup != nullptr; }, 3000));
  ASSERT_EQ(play("key y\n"), "");
  ASSERT_TRUE(framesUntil([] { return HostTrade::isOpen() && HostTrade::revision >= 1; }, 3000));
  const ServerCharacter before = me();
  HostTrade::offerItem(0, 2);
  HostTrade::offerCoin(300);
  ASSERT_TRUE(framesUntil([] { return HostTrade::mine.coin == 300 && HostTrade::revision >= 3; }, 3000));
  ASSERT_EQ(play("frames 2\n"), "");
  proxy->resetAfterFrame(Dir::Up, HostCmd::TRADE_CONFIRM);
  HostTrade::confirm();
  ASSERT_TRUE(lostAndBack());
  EXPECT_EQ(proxy->cuts(), 1);
  EXPECT_EQ(bagCount(me(), 8), bagCount(before, 8) - 2) << "the server had the confirmation whole";
  EXPECT_EQ(bagCount(me(), 11), bagCount(before, 11) + 3);
  EXPECT_EQ(me().coin, before.coin - 300 + 2000);
  EXPECT_EQ(proxy->framesPassed(Dir::Up, HostCmd::TRADE_CONFIRM), 1) << "the client never sent it again";
  EXPECT_FALSE(HostTrade::isOpen()) << "the trade of before the cut is not shown";
  EXPECT_FALSE(HostCanvas::panel && HostCanvas::panel->isShown());
  EXPECT_FALSE(server->world().inTrade(kCharId));
  expectClientShowsTheServersState();
  // A confirmation of that trade now would find nothing to apply.
  HostTrade::confirm();
  ASSERT_EQ(play("frames 30\n"), "");
  EXPECT_EQ(proxy->framesPassed(Dir::Up, HostCmd::TRADE_CONFIRM), 1) << "nothing to confirm without a trade";
  EXPECT_EQ(bagCount(me(), 11), bagCount(before, 11) + 3);
}

TEST_F(ProxyPlay, StallOfTwentySecondsIsReportedAndTheClientRecovers) {
  ASSERT_EQ(play("frames 2\n"), "");
  proxy->stall(20'000);
  // A request that the server answers: the welfare panel.
  ASSERT_EQ(play("tap 170 44\ntap 352 180\n"), "");
  ASSERT_TRUE(framesUntil([] { return !HostGameMessages::loggedIn; }, 20 * 60));
  auto* tcp = dynamic_cast<HostTcpConnection*>(HostSession::connection);
  ASSERT_TRUE(tcp);
  EXPECT_NE(tcp->lostReason().find("has not answered"), std::string::npos) << tcp->lostReason();
  ASSERT_EQ(play("frames 2\n"), "");
  EXPECT_TRUE(textIs(HostTexts::get(HostTextId::LOST_CONNECTION))) << "the player is told";
  ASSERT_TRUE(framesUntil([] { return inGame(); }, 40 * 60)) << "back once the stall is over";
  for (int i = 0; i < 30; ++i) app->frame();
  expectClientShowsTheServersState();
}

namespace {

// The top info lines shown while it lives: they leave the screen after a few seconds, so they are
// caught as they come.
class InfoWatch {
 public:
  InfoWatch() : previous_(HostHooks::table().topInfoFilter) {
    HostHooks::table().topInfoFilter = [this](const std::string& text) {
      lines_.push_back(text);
      if (previous_) previous_(text);
    };
  }
  ~InfoWatch() { HostHooks::table().topInfoFilter = previous_; }
  InfoWatch(const InfoWatch&) = delete;
  InfoWatch& operator=(const InfoWatch&) = delete;
  int count(const std::string& text) const { return static_cast<int>(std::count(lines_.begin(), lines_.end(), text)); }

 private:
  std::function<void(const std::string&)> previous_;
  std::vector<std::string> lines_;
};

// Journeys and return trips of the real client through the proxy (which passes everything unless
// told otherwise), starting in the hills, where the hunter has monsters to fight.
class TripPlay : public ProxyPlay {
 protected:
  void SetUp() override {
    ProxyPlay::SetUp();
    if (HasFatalFailure()) return;
    // Counted as they go: reading the trace every frame would cost more than the frames.
    HostHooks::table().requestSent = [this, previous = HostHooks::table().requestSent](const HostMessage& m) {
      if (m.command() == HostCmd::ATTACK) attackFrames_.push_back(HostCanvas::frameTick);
      if (m.command() == HostCmd::CHANGE_MAP) ++mapChanges_;
      if (previous) previous(m);
    };
    // A trip that takes no time.
    ASSERT_EQ(play("frames 2\nserver transport 0 1 1\nwaitfor -24 900\nframes 2\n"), "");
    ASSERT_TRUE(framesUntil([] { return HostTileMap::mapID == 1 && !HostGameScreen::monsters.empty(); }, 300))
        << "map " << HostTileMap::mapID;
  }
  size_t attacks() const { return attackFrames_.size(); }
  // Attacks sent in the frames after `after` and before `before` (HostCanvas::frameTick).
  size_t attacksBetween(int after, int before) const {
    return static_cast<size_t>(
        std::count_if(attackFrames_.begin(), attackFrames_.end(), [&](int f) { return f > after && f < before; }));
  }
  size_t mapChanges() const { return mapChanges_; }
  static bool tripRunning() { return HostTaskRunner::isRunning(HostMobHunter::kGoBackTask); }
  // Killed where it stands, then the toolkit's go-back row, switched on while dead: the place is
  // recorded, the return-home request sent, and the return trip starts from the home map.
  void dieAndGoBack() {
    ASSERT_EQ(play("server kill\n"), "");
    // Its stats come with the control's answer, a few frames later on a loaded machine.
    ASSERT_TRUE(framesUntil([] { return HostCharacter::me()->isDead(); }, 300));
    ASSERT_EQ(play("tap 170 44\ntap 218 180\nframes 2\n"), "");
    auto row = textIn("Quay về chỗ cũ khi chết");
    ASSERT_TRUE(row);
    ASSERT_EQ(play(tapOn(*row) + "frames 1\n"), "");
    ASSERT_TRUE(tripRunning());
    ASSERT_EQ(HostMobHunter::settings.mapGoback, 1);
  }

 private:
  std::vector<int> attackFrames_;
  size_t mapChanges_ = 0;
};

}  // namespace

// A slow server: the journey's requests reach it 6 s late, while the village's server player walks
// and its moves keep coming. The journey once took those bytes for an answer, asked the change again
// at 5 s, and the server took both: the second from the hills' own west exit, on to the forest.
TEST_F(ProxyPlay, ASlowServerThatSendsOtherBytesMeanwhileGetsTheJourneysMapChangeOnce) {
  ASSERT_EQ(play("frames 2\n"), "");
  ASSERT_EQ(me().map, 0);
  proxy->setDelay(Dir::Up, 6000);
  HostMapTravel::startRunToMap(1);
  ASSERT_TRUE(framesUntil([] { return !HostMapTravel::flags.isXmapRunning; }, 60 * 60)) << "the journey ran on";
  // Long enough for a change asked at 5 s to have reached the server 6 s later.
  ASSERT_EQ(play("frames 330\n"), "");
  const auto sent = messages("send", HostCmd::CHANGE_MAP);
  ASSERT_EQ(sent.size(), 1u) << "asked once";
  EXPECT_EQ(proxy->framesPassed(Dir::Up, HostCmd::CHANGE_MAP), 1);
  EXPECT_EQ(me().map, 1) << "the server took one change";
  EXPECT_EQ(HostTileMap::mapID, 1);
  // Other bytes did come while the change waited: the case the journey must not take for an answer.
  const auto arrived = messages("recv", HostCmd::MAP_INFO);
  ASSERT_FALSE(arrived.empty());
  size_t between = 0;
  for (const Event& e : trace()) between += e.ev() == "recv" && e.f() > sent[0].f() && e.f() < arrived.back().f();
  EXPECT_GT(between, 0u);
  expectClientShowsTheServersState();
}

// A live server that never answers one change (the dev control drops it) while it goes on sending:
// on that connection the change is asked once, and the journey gives up in the end, saying why, with
// the connection kept. The next journey goes through.
TEST_F(ProxyPlay, AMapChangeALiveServerNeverAnswersIsAskedOnceAndTheJourneyGivesUp) {
  ASSERT_EQ(play("frames 2\nserver ignore " + std::to_string(HostCmd::CHANGE_MAP) + " 1\nframes 2\n"), "");
  InfoWatch infos;
  HostMapTravel::startRunToMap(1);
  ASSERT_TRUE(framesUntil([] { return !HostMapTravel::flags.isXmapRunning; },
                          static_cast<int>(HostMapTravel::kMapChangeGiveUpMs / 1000 + 10) * 60))
      << "the journey waited on";
  EXPECT_EQ(proxy->framesPassed(Dir::Up, HostCmd::CHANGE_MAP), 1);
  EXPECT_EQ(infos.count(HostMapTravel::kNoWayText), 1);
  EXPECT_EQ(me().map, 0);
  EXPECT_EQ(proxy->connections(), 1) << "the same connection throughout";
  EXPECT_TRUE(HostGameMessages::loggedIn);
  HostMapTravel::startRunToMap(1);
  ASSERT_TRUE(framesUntil([] { return HostTileMap::mapID == 1 && !HostMapTravel::flags.isXmapRunning; }, 60 * 30));
  EXPECT_EQ(me().map, 1);
  EXPECT_EQ(proxy->framesPassed(Dir::Up, HostCmd::CHANGE_MAP), 2);
}

// The fault found in use: a journey whose map changes the server refused was tried every 5 s forever,
// and the hunter, which waits while a journey runs, never fought again.
TEST_F(TripPlay, AJourneyWhoseMapChangesAreRefusedGivesUpSaysWhyAndTheHunterGoesOn) {
  HostMobHunter::settings.tanSat = true;
  ASSERT_TRUE(framesUntil([&] { return attacks() > 0; }, 600)) << "the hunter fights";
  ASSERT_EQ(play("server exits refuse " + std::to_string(HostMapTravel::kMaxFailedChanges) + "\nframes 2\n"), "");
  InfoWatch infos;
  HostMapTravel::startRunToMap(0);
  const int firstFrame = HostCanvas::frameTick;
  ASSERT_TRUE(framesUntil([] { return !HostMapTravel::flags.isXmapRunning; }, 60 * 60)) << "the journey ran on";
  // The hunter may fight in the frame the journey gave up in, after it.
  const int lastFrame = HostCanvas::frameTick - 1;
  EXPECT_EQ(attacksBetween(firstFrame - 1, lastFrame), 0u) << "no fight while the journey ran";
  const size_t attacksBefore = attacks();
  EXPECT_EQ(mapChanges(), static_cast<size_t>(HostMapTravel::kMaxFailedChanges));
  EXPECT_EQ(infos.count("Bạn cần đứng ở cổng để chuyển bản đồ"), HostMapTravel::kMaxFailedChanges)
      << "each refusal shown";
  EXPECT_EQ(infos.count(HostMapTravel::kNoWayText), 1) << "and why the journey ended";
  EXPECT_EQ(me().map, 1);
  EXPECT_EQ(HostTileMap::mapID, 1);
  ASSERT_TRUE(framesUntil([&] { return attacks() > attacksBefore; }, 600)) << "the hunter went on";
  // The exits taken again, the next journey arrives.
  HostMobHunter::settings.tanSat = false;
  HostMapTravel::startRunToMap(0);
  ASSERT_TRUE(framesUntil([] { return HostTileMap::mapID == 0 && !HostMapTravel::flags.isXmapRunning; }, 60 * 30));
  EXPECT_EQ(me().map, 0);
  EXPECT_EQ(mapChanges(), static_cast<size_t>(HostMapTravel::kMaxFailedChanges) + 1);
}

// The connection is reset right after the return trip's first map change (home to the village) reached
// the server: the client comes back over a new connection on the village, where the server put the
// character, and the trip goes on from there to the place it recorded.
TEST_F(TripPlay, AReturnTripCutRightAfterAMapChangeFinishesAfterTheReconnect) {
  HostMobHunter::settings.isAutoPickItems = false;  // the trip's own picking is not what is tested
  ASSERT_NO_FATAL_FAILURE(dieAndGoBack());
  ASSERT_TRUE(framesUntil([] { return HostTileMap::mapID == 21; }, 300)) << "sent home";
  proxy->resetAfterFrame(Dir::Up, HostCmd::CHANGE_MAP);
  ASSERT_TRUE(lostAndBack(60 * 30));
  EXPECT_EQ(proxy->cuts(), 1);
  const HostHunterSettings& s = HostMobHunter::settings;
  ASSERT_TRUE(framesUntil([&] { return !tripRunning(); }, 60 * 60)) << "map " << HostTileMap::mapID;
  EXPECT_EQ(HostTileMap::mapID, 1);
  EXPECT_EQ(HostCharacter::me()->x, s.xGoback);
  EXPECT_TRUE(HostGameScreen::isAutoPlay) << "the hunt resumes";
  EXPECT_EQ(proxy->framesPassed(Dir::Up, HostCmd::CHANGE_MAP), 2) << "home to the village, the village to the hills";
  ASSERT_EQ(play("frames 30\n"), "");
  expectClientShowsTheServersState();
}

// Nothing passes for 30 s from the moment the character is home: the connection is lost by the
// stall rule while the trip's journey waits for its map, and the journey waits while the client is
// off the game screen. Back over a new connection, it goes on from the map the server has, and the
// trip finishes at the recorded place.
TEST_F(TripPlay, AReturnTripAcrossAThirtySecondStallFinishesAfterTheReconnect) {
  HostMobHunter::settings.isAutoPickItems = false;
  ASSERT_NO_FATAL_FAILURE(dieAndGoBack());
  ASSERT_TRUE(framesUntil([] { return HostTileMap::mapID == 21; }, 300)) << "sent home";
  proxy->stall(FaultProxy::kMaxDelayMs);
  ASSERT_TRUE(framesUntil([] { return !HostGameMessages::loggedIn; }, 60 * 30)) << "the stall was not seen";
  auto* tcp = dynamic_cast<HostTcpConnection*>(HostSession::connection);
  ASSERT_TRUE(tcp);
  EXPECT_NE(tcp->lostReason().find("has not answered"), std::string::npos) << tcp->lostReason();
  EXPECT_TRUE(tripRunning()) << "a lost connection alone does not end the trip";
  ASSERT_TRUE(framesUntil([] { return !tripRunning(); }, 60 * 90)) << "map " << HostTileMap::mapID;
  EXPECT_TRUE(HostGameMessages::loggedIn);
  EXPECT_EQ(HostTileMap::mapID, 1);
  EXPECT_EQ(HostCharacter::me()->x, HostMobHunter::settings.xGoback);
  EXPECT_TRUE(HostGameScreen::isAutoPlay);
  ASSERT_EQ(play("frames 30\n"), "");
  expectClientShowsTheServersState();
}

// Every map change of the trip's journey is refused: the journey gives up and says why, and the trip
// ends with it where the character is instead of waiting for a map that will not come.
TEST_F(TripPlay, AReturnTripWhoseMapChangesAreRefusedEndsWithTheJourneysReason) {
  HostMobHunter::settings.isAutoPickItems = false;
  ASSERT_EQ(play("server exits refuse " + std::to_string(HostMapTravel::kMaxFailedChanges) + "\nframes 2\n"), "");
  InfoWatch infos;
  ASSERT_NO_FATAL_FAILURE(dieAndGoBack());
  ASSERT_TRUE(framesUntil([] { return !tripRunning(); }, 60 * 60)) << "the trip waited on";
  EXPECT_FALSE(HostMapTravel::flags.isXmapRunning);
  EXPECT_EQ(infos.count(HostMapTravel::kNoWayText), 1);
  EXPECT_EQ(mapChanges(), static_cast<size_t>(HostMapTravel::kMaxFailedChanges));
  EXPECT_EQ(HostTileMap::mapID, 21);
  EXPECT_EQ(me().map, 21);
  ASSERT_EQ(play("frames 600\n"), "");
  EXPECT_EQ(mapChanges(), static_cast<size_t>(HostMapTravel::kMaxFailedChanges)) << "nothing more was tried";
  EXPECT_TRUE(HostGameMessages::loggedIn);
}
