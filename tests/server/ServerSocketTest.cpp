// Real loopback sockets against a server started inside each test: the host connection logs in and
// talks welfare, hostile clients cannot take the server down, and a lost server is found again.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "ServerTestSupport.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostTcpConnection.h"
#include "host/util/HostClock.h"
#include "server/ServerTexts.h"

using namespace ServerTest;

namespace {

class Socket : public ::testing::Test {
 protected:
  void connect(HostTcpConnection& c, uint16_t port) {
    c.connect("127.0.0.1", port);
    ASSERT_TRUE(waitUntil([&] {
      c.update();
      return c.isConnected();
    }));
  }
  Player login(HostTcpConnection& c) {
    EXPECT_TRUE(c.send(*loginMessage()));
    auto p = rec.waitFor(HostCmd::PLAYER_INFO);
    EXPECT_TRUE(p);
    EXPECT_TRUE(rec.waitFor(HostCmd::MAP_INFO));
    return p ? decodePlayer(p->payload) : Player{};
  }
  std::vector<Tab> welfareAfter(HostTcpConnection& c, const HostMessage& msg) {
    EXPECT_TRUE(c.send(msg));
    auto w = rec.waitFor(HostCmd::WELFARE);
    EXPECT_TRUE(w);
    return w ? decodeWelfare(w->payload) : std::vector<Tab>{};
  }
  std::string nextInfo() {
    auto m = rec.waitFor(HostCmd::INFO);
    return m ? decodeText(m->payload) : "(no info)";
  }

  Recorder rec;
};

}  // namespace

TEST_F(Socket, LoginAndWelfareRoundTripDecodeOnTheClient) {
  TestServer s;
  HostTcpConnection c;
  connect(c, s.port());
  Player p = login(c);
  EXPECT_EQ(p.charId, kCharId);
  EXPECT_GT(p.mainTaskId, 1);
  auto tabs = welfareAfter(c, HostMessage(HostCmd::WELFARE));
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_EQ(tabs[0].name, "Đăng nhập");
  EXPECT_EQ(tabs[2].mocs[1].index, 5);
  ASSERT_TRUE(c.send(HostMessage(HostCmd::NEWS)));
  auto news = rec.waitFor(HostCmd::NEWS);
  ASSERT_TRUE(news);
  HostReader r(news->payload);
  r.readByte();
  EXPECT_EQ(r.readUnsignedByte(), 2);
  EXPECT_EQ(r.readInt(), 7);
  EXPECT_EQ(r.readUTF(), "Tin mới");
}

TEST_F(Socket, ClaimIsGrantedThenRefreshedAndAPurchaseChargesCoin) {
  TestServer s;
  HostTcpConnection c;
  connect(c, s.port());
  login(c);
  auto tabs = welfareAfter(c, *intMessage(HostCmd::CLAIM, 0));
  EXPECT_EQ(nextInfo(), ServerTexts::MILESTONE_CLAIMED);
  ASSERT_FALSE(tabs.empty());
  EXPECT_TRUE(tabs[0].mocs[0].received);
  auto bag = rec.waitFor(HostCmd::BAG);
  ASSERT_TRUE(bag);

  tabs = welfareAfter(c, *intMessage(HostCmd::CLAIM, 4));
  EXPECT_EQ(nextInfo(), ServerTexts::MILESTONE_BOUGHT);
  auto money = rec.waitFor(HostCmd::MONEY);
  ASSERT_TRUE(money);
  EXPECT_EQ(decodeMoney(money->payload).coin, 40000);
  EXPECT_TRUE(tabs[2].mocs[0].received);
  EXPECT_EQ(s.server->world().character(kCharId)->coin, 40000);
}

TEST_F(Socket, RefusedClaimIsAnsweredWithAnInfoAndFreshData) {
  TestServer s;
  HostTcpConnection c;
  connect(c, s.port());
  login(c);
  auto tabs = welfareAfter(c, *intMessage(HostCmd::CLAIM, 3));
  EXPECT_EQ(nextInfo(), ServerTexts::MILESTONE_NOT_REACHED);
  ASSERT_FALSE(tabs.empty());
  EXPECT_FALSE(tabs[1].mocs[1].received);
  welfareAfter(c, *intMessage(HostCmd::CLAIM, 5));
  EXPECT_EQ(nextInfo(), ServerTexts::NOT_ENOUGH_COIN);
  EXPECT_EQ(s.server->world().character(kCharId)->coin, 50000);
}

// The send queue is a ring of reused buffers: through many turns of a small ring every request is
// written once, whole and in the order sent.
TEST_F(Socket, RequestsGoOutInOrderThroughManyTurnsOfTheSendRing) {
  TestServer s;
  HostTcpOptions o;
  o.maxQueuedMessages = 2;
  HostTcpConnection c(o);
  connect(c, s.port());
  login(c);
  const int claims[] = {3, 5, 3, 3, 5, 5, 3, 5, 3, 5, 5, 3, 3};
  for (const int index : claims) {
    auto m = intMessage(HostCmd::CLAIM, index);
    ASSERT_TRUE(waitUntil([&] { return c.send(*m); })) << "the queue never drained";
  }
  for (const int index : claims)
    EXPECT_EQ(nextInfo(), index == 3 ? ServerTexts::MILESTONE_NOT_REACHED : ServerTexts::NOT_ENOUGH_COIN);
  EXPECT_EQ(s.server->world().character(kCharId)->coin, 50000);
}

TEST_F(Socket, RequestsBeforeLoginAndWrongPasswordsAreRefused) {
  TestServer s;
  RawClient raw(s.port());
  raw.send(HostMessage(HostCmd::WELFARE));
  auto info = raw.waitFor(HostCmd::INFO);
  ASSERT_TRUE(info);
  EXPECT_EQ(decodeText(info->payload), ServerTexts::NOT_LOGGED_IN);
  struct Case {
    std::string account, password;
  };
  const std::vector<Case> wrong = {{kAccount, "sai"}, {"nobody", kPassword}, {std::string(100, 'a'), kPassword}};
  for (const auto& c : wrong) {
    raw.send(*loginMessage(c.account, c.password));
    auto failed = raw.waitFor(HostCmd::LOGIN_FAILED);
    ASSERT_TRUE(failed) << c.account;
  }
  // The third failure ends the connection, after its farewell.
  EXPECT_TRUE(raw.closedByServer());
  EXPECT_FALSE(s.server->world().isOnline(kCharId));
}

// Guessing across many accounts over fresh connections from one address: the address is locked
// for a while, by the server's clock, for every account it has not logged in with.
TEST_F(Socket, FailedLoginsAcrossConnectionsLockTheAddressOutForAWhile) {
  ManualClock clock;
  ServerOptions o = testOptions();
  o.maxLoginFailures = 3;
  o.loginLimits.maxAddressFailures = 5;
  o.loginLimits.windowMs = 60'000;
  o.loginLimits.lockMs = 300'000;
  TestServer s(content(), o, &clock);
  int guess = 0;
  auto tryLogin = [&](const std::string& account, const std::string& password) {
    RawClient raw(s.port());
    raw.send(*loginMessage(account, password));
    auto failed = raw.waitFor(HostCmd::LOGIN_FAILED);  // an unknown account is hashed at full strength: slow under load
    return failed ? decodeText(failed->payload) : std::string("logged in");
  };
  auto sprayed = [&] { return "ai-" + std::to_string(guess++); };
  // Failures spread wider than the window never lock.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(tryLogin(sprayed(), "sai"), ServerTexts::LOGIN_WRONG) << i;
    clock.ms += 15'000;
  }
  clock.ms += 60'000;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tryLogin(sprayed(), "sai"), ServerTexts::LOGIN_WRONG) << i;
  EXPECT_EQ(tryLogin(sprayed(), "sai"), ServerTexts::LOGIN_TOO_MANY) << "the fifth within a minute locks";
  // Even the right password of an account the address has not used is refused while locked, unhashed.
  EXPECT_EQ(tryLogin(kAccount, kPassword), ServerTexts::LOGIN_TOO_MANY);
  EXPECT_FALSE(s.server->world().isOnline(kCharId));
  clock.ms += 299'000;
  EXPECT_EQ(tryLogin(kAccount, kPassword), ServerTexts::LOGIN_TOO_MANY);
  clock.ms += 1'000;
  RawClient raw(s.port());
  raw.send(*loginMessage());
  EXPECT_TRUE(waitUntil([&] { return s.server->world().isOnline(kCharId); }));
}

TEST_F(Socket, MalformedLoginIsAnsweredAndTheConnectionStays) {
  TestServer s;
  RawClient raw(s.port());
  raw.send(HostMessage(HostCmd::LOGIN, {0x00, 0x09, 'd'}));  // a text cut short
  auto failed = raw.waitFor(HostCmd::LOGIN_FAILED);
  ASSERT_TRUE(failed);
  EXPECT_EQ(decodeText(failed->payload), ServerTexts::BAD_REQUEST);
  raw.send(*loginMessage());
  EXPECT_TRUE(raw.waitFor(HostCmd::PLAYER_INFO));
}

TEST_F(Socket, ServerSurvivesGarbageAndCutFramesFromOtherClients) {
  TestServer s;
  {
    RawClient oversize(s.port());
    oversize.write({103, 0x7F, 0xFF, 0xFF, 0xFF});
    EXPECT_TRUE(oversize.closedByServer());
  }
  {
    RawClient cut(s.port());
    auto f = frame(HostCmd::LOGIN, std::vector<uint8_t>(200, 'x'));
    f.resize(60);
    cut.write(f);  // and hang up mid-frame
  }
  {
    RawClient junk(s.port());
    std::mt19937 rng(7);
    std::vector<uint8_t> bytes(20'000);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    junk.write(bytes);
    EXPECT_TRUE(junk.closedByServer());
  }
  {
    RawClient midMessage(s.port());  // a logged-in client whose requests are cut inside their payload
    midMessage.send(*loginMessage());
    ASSERT_TRUE(midMessage.waitFor(HostCmd::PLAYER_INFO));
    for (int8_t cmd :
         {HostCmd::CLAIM, HostCmd::CHAR_MOVE, HostCmd::ITEM_USE, HostCmd::PICK_ITEM, HostCmd::CHANGE_ZONE}) {
      midMessage.send(HostMessage(cmd, {}));
      auto info = midMessage.waitFor(HostCmd::INFO);
      ASSERT_TRUE(info) << int(cmd);
      EXPECT_EQ(decodeText(info->payload), ServerTexts::BAD_REQUEST);
    }
  }
  ASSERT_TRUE(waitUntil([&] { return s.server->sessionCount() == 0; }));
  HostTcpConnection c;
  connect(c, s.port());
  login(c);
  EXPECT_EQ(welfareAfter(c, HostMessage(HostCmd::WELFARE)).size(), 3u);
}

TEST_F(Socket, ManyClientsAtOnceEachGetTheirOwnAnswers) {
  const int n = 24;
  // Built with += : "text" + std::to_string(i) trips a false -Wrestrict of GCC 12 in optimised builds.
  auto numbered = [](const char* prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
  };
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < n; ++i)
    list.push_back({{"name", numbered("u", i)},
                    {"character", {{"charId", 2000 + i}, {"name", numbered("N", i)}, {"coin", 100 * i}}}});
  const std::string accounts = nlohmann::json{{"accounts", list}}.dump();
  ServerOptions o = testOptions();
  o.threads = 4;
  TestServer s(content({{"accounts.json", accounts}}), o);
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < n; ++i) clients.push_back(std::make_unique<RawClient>(s.port()));
  for (int i = 0; i < n; ++i) clients[static_cast<size_t>(i)]->send(*loginMessage(numbered("u", i), kPassword));
  for (int i = 0; i < n; ++i) {
    auto p = clients[static_cast<size_t>(i)]->waitFor(HostCmd::PLAYER_INFO);
    ASSERT_TRUE(p) << i;
    Player pl = decodePlayer(p->payload);
    EXPECT_EQ(pl.charId, 2000 + i);
    EXPECT_EQ(pl.coin, 100 * i);
  }
  EXPECT_EQ(s.server->sessionCount(), static_cast<size_t>(n));
}

TEST_F(Socket, SecondLoginTakesTheCharacterOverAndTheFirstIsToldWhy) {
  TestServer s;
  RawClient first(s.port());
  first.send(*loginMessage());
  ASSERT_TRUE(first.waitFor(HostCmd::PLAYER_INFO));
  HostTcpConnection c;
  connect(c, s.port());
  login(c);
  auto why = first.waitFor(HostCmd::INFO);
  ASSERT_TRUE(why);
  EXPECT_EQ(decodeText(why->payload), ServerTexts::LOGIN_ELSEWHERE);
  EXPECT_TRUE(first.closedByServer());
  // The old session's end does not take the new one's character out of the world.
  EXPECT_TRUE(s.server->world().isOnline(kCharId));
  EXPECT_EQ(welfareAfter(c, HostMessage(HostCmd::WELFARE)).size(), 3u);
}

// Found through the fault proxy: a client back after a stall logged in while its old connection
// ended, and the old session's end took the character out of the world after the new login had put
// it in. The new session then had every request refused as "not logged in". The old connection hangs
// up here at the moment the new login is sent, many times over.
TEST_F(Socket, AnOldConnectionEndingDuringTheNewLoginNeverTakesTheCharacterOut) {
  TestServer s;
  for (int i = 0; i < 200; ++i) {
    auto first = std::make_unique<RawClient>(s.port());
    first->send(*loginMessage());
    ASSERT_TRUE(first->waitFor(HostCmd::PLAYER_INFO)) << i;
    RawClient second(s.port());
    second.send(*loginMessage());
    first.reset();
    ASSERT_TRUE(second.waitFor(HostCmd::PLAYER_INFO)) << i;
    ASSERT_TRUE(waitUntil([&] { return s.server->sessionCount() == 1; })) << i;
    ASSERT_TRUE(s.server->world().isOnline(kCharId)) << "after " << i << " logins";
    second.send(HostMessage(HostCmd::WELFARE));
    ASSERT_TRUE(second.waitFor(HostCmd::WELFARE)) << i;
  }
}

TEST_F(Socket, LostServerIsReportedAndAfterItsRestartTheClientReconnectsToTheSavedState) {
  auto dir = std::filesystem::temp_directory_path() / ("torvane-save-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ServerOptions o = testOptions();
  o.savePath = (dir / "state.json").string();
  auto first = std::make_unique<TestServer>(content(), o);
  const uint16_t port = first->port();

  HostTcpConnection c;
  std::vector<std::string> lost;
  int connected = 0;
  c.onLost = [&](const std::string& why) { lost.push_back(why); };
  c.onConnected = [&] { ++connected; };
  connect(c, port);
  login(c);
  welfareAfter(c, *intMessage(HostCmd::CLAIM, 0));

  first.reset();  // the server goes away; its state is saved on the way
  ASSERT_TRUE(waitUntil([&] {
    c.update();
    return !lost.empty();
  }));
  EXPECT_EQ(c.state(), HostTcpConnection::State::Lost);
  EXPECT_FALSE(c.send(HostMessage(HostCmd::WELFARE))) << "nothing is queued for a lost connection";
  EXPECT_FALSE(c.lostReason().empty());

  o.port = port;
  TestServer second(content(), o);
  c.reconnect();
  // onConnected runs in the update after the network thread connected: wait for it, not for the state.
  ASSERT_TRUE(waitUntil([&] {
    c.update();
    return connected == 2;
  }));
  EXPECT_TRUE(c.isConnected());
  rec.clear();
  login(c);
  auto tabs = welfareAfter(c, *intMessage(HostCmd::CLAIM, 0));
  EXPECT_EQ(nextInfo(), ServerTexts::MILESTONE_RECEIVED);
  ASSERT_FALSE(tabs.empty());
  EXPECT_TRUE(tabs[0].mocs[0].received);
  EXPECT_FALSE(std::filesystem::exists(o.savePath + ".tmp." + std::to_string(::getpid())));
  std::filesystem::remove_all(dir);
}

TEST_F(Socket, AutomaticReconnectWaitsItsBackoffOnTheHostClock) {
  HostVirtualClock& clock = HostClock::useVirtual();
  // A port that nothing listens on: take a free one, then close it.
  uint16_t port = 0;
  {
    TestServer probe;
    port = probe.port();
  }
  HostTcpOptions o;
  o.autoReconnect = true;
  HostTcpConnection c(o);
  int lost = 0;
  c.onLost = [&](const std::string&) { ++lost; };
  c.connect("127.0.0.1", port);
  ASSERT_TRUE(waitUntil([&] {
    c.update();
    return lost == 1;
  }));
  const int64_t wait = c.nextAttemptAtMs() - clock.nowMillis();
  EXPECT_GE(wait, 800);
  EXPECT_LE(wait, 1200);
  c.update();
  EXPECT_EQ(c.state(), HostTcpConnection::State::Lost) << "no attempt before the wait has passed";

  ServerOptions so = testOptions();
  so.port = port;
  TestServer back(content(), so);
  clock.advance(wait);
  c.update();
  EXPECT_NE(c.state(), HostTcpConnection::State::Lost);
  ASSERT_TRUE(waitUntil([&] {
    c.update();
    return c.isConnected();
  }));
  EXPECT_EQ(c.nextAttemptAtMs(), 0);
}

TEST_F(Socket, UnsentMessagesAreDroppedOnRequestAndAClosedConnectionRefusesSends) {
  TestServer s;
  HostTcpOptions o;
  o.maxQueuedMessages = 3;
  HostTcpConnection c(o);
  EXPECT_FALSE(c.send(HostMessage(HostCmd::WELFARE))) << "not connected yet";
  connect(c, s.port());
  c.clearSendingMessages();
  EXPECT_LE(c.queuedMessages(), 1u);
  login(c);
  c.close();
  EXPECT_FALSE(c.isConnected());
  EXPECT_FALSE(c.send(HostMessage(HostCmd::WELFARE)));
  c.update();
  EXPECT_NE(c.state(), HostTcpConnection::State::Lost) << "a close on purpose is no loss";
}

TEST_F(Socket, OversizeFrameFromTheServerEndsTheConnectionAsLost) {
  SilentPeer peer({0xE2, 0x00, 0x20, 0x00, 0x01});  // command -30 announcing 2 MiB + 1
  HostTcpConnection c;
  std::string why;
  int connected = 0;
  c.onLost = [&](const std::string& reason) { why = reason; };
  c.onConnected = [&] { ++connected; };
  c.connect("127.0.0.1", peer.port());  // the bad frame may end it before the test sees it connected
  ASSERT_TRUE(waitUntil([&] {
    c.update();
    return !why.empty();
  }));
  EXPECT_EQ(connected, 1);
  EXPECT_NE(why.find("bad frame"), std::string::npos) << why;
  EXPECT_EQ(HostDispatcher::pendingCount(), 0u);
}

TEST_F(Socket, SendQueueIsBoundedAndClearingDropsWhatIsNotWrittenYet) {
  SilentPeer peer;  // never reads: the socket's buffers fill, then the queue does
  HostTcpOptions o;
  o.maxQueuedMessages = 4;
  HostTcpConnection c(o);
  connect(c, peer.port());
  HostMessage big(HostCmd::NEWS, std::vector<uint8_t>(HostFrame::kMaxPayload, 7));
  int sent = 0;
  while (sent < 500 && c.send(big)) ++sent;
  ASSERT_LT(sent, 500) << "the queue never filled";
  EXPECT_LE(c.queuedMessages(), 4u);
  c.clearSendingMessages();
  EXPECT_LE(c.queuedMessages(), 1u) << "only a message already being written stays";
  EXPECT_TRUE(c.send(big));
  EXPECT_TRUE(c.isConnected());
}

TEST_F(Socket, AClientOverTheLimitIsToldTheServerIsFullAndTheOthersStay) {
  ServerOptions o = testOptions();
  o.maxSessions = 1;
  TestServer s(content(), o);
  RawClient first(s.port());
  first.send(*loginMessage());
  ASSERT_TRUE(first.waitFor(HostCmd::PLAYER_INFO));
  RawClient second(s.port());
  auto full = second.waitFor(HostCmd::LOGIN_FAILED);
  ASSERT_TRUE(full);
  EXPECT_EQ(decodeText(full->payload), ServerTexts::SERVER_FULL);
  EXPECT_TRUE(second.closedByServer());
  first.send(HostMessage(HostCmd::NEWS));
  EXPECT_TRUE(first.waitFor(HostCmd::NEWS));
}

// A timer handler already due when stop() cancels the timers used to arm itself again, so the threads
// never ran out of work and stop() never returned. Timers every millisecond make that moment common.
TEST(ServerStop, StopWhileTimersAreDueAlwaysReturns) {
  ServerOptions o = testOptions();
  o.combatStepMs = 1;
  o.bossIntervalMs = 1;
  for (int i = 0; i < 200; ++i) {
    GameServer server(content(), o);
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    server.stop();
    EXPECT_EQ(server.threadCount(), 0);
  }
}
