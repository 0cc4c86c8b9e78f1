// Screens and dialogs reached in play with the real client: the change of server between the two
// embedded dev servers, the game keys while a hub view is open, info lines that leave, the reconnect
// target after a loss, and the scene-tab check of the engine entry.
#include <asio.hpp>
#include <atomic>
#include <thread>

#include "ServerPlaySupport.h"
#include "features/TorvaneFeatures.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostGameMessages.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostServerList.h"
#include "host/input/HostCanvas.h"
#include "host/toolkit/HostModTools.h"
#include "host/ui/HostInfo.h"
#include "host/ui/HostLoginScreens.h"
#include "host/ui/HostTexts.h"
#include "resources/mResources.h"
#include "screens/Management.h"
#include "screens/ServerScr.h"

using namespace E2E;

namespace {

// The client with its own two embedded dev servers (on free ports), as a player runs it.
class EmbeddedPlay : public LivePlay {
 protected:
  void SetUp() override {
    useTempDir("torvane-reach-");
    ClientOptions o;
    o.embeddedAnyPort = true;
    ASSERT_TRUE(startClient(std::move(o)));
  }
  GameServer& embedded(int i) { return *app->embeddedServer(i); }
  bool inPlayOn(int i) {
    return framesUntil(
        [&] {
          return HostGameMessages::loggedIn && HostCanvas::currentScreen == HostGameScreen::instance &&
                 embedded(i).world().isOnline(kCharId);
        },
        900);
  }
  // From the game screen: the menu, its change-server row, then the chooser with the keys.
  std::string changeServerTo(const char* arrowKey) {
    return play(std::string("key F1\nframes 1\nkey Return\nframes 1\nkey ") + arrowKey + "\nkey Return\nframes 1\n");
  }
};

}  // namespace

TEST_F(EmbeddedPlay, ChangeServerFromTheGameScreenToTheSecondServerAndBack) {
  ASSERT_NE(app->embeddedServer(0), nullptr);
  ASSERT_NE(app->embeddedServer(1), nullptr);
  EXPECT_EQ(HostServerList::names, (std::vector<std::string>{"Torvane", "Torvane 2"}));
  EXPECT_EQ(HostServerList::ports[1], embedded(1).port()) << "the list names the port the server took";
  ASSERT_TRUE(inPlayOn(0));

  // The HUD's menu button opens the menu with the change-server row.
  ASSERT_EQ(play("frames 2\n"), "");
  auto menu = textIs(HostTexts::get(HostTextId::MENU));
  ASSERT_TRUE(menu);
  ASSERT_EQ(play(tapOn(*menu) + "frames 1\n"), "");
  EXPECT_TRUE(HostCanvas::menuShown);
  auto row = textIs(mResources::selectServer2);
  ASSERT_TRUE(row);
  ASSERT_EQ(play(tapOn(*row) + "frames 1\n"), "");
  EXPECT_FALSE(HostCanvas::menuShown);
  EXPECT_EQ(HostCanvas::currentScreen, &ServerScr::gI());
  EXPECT_TRUE(textIs("Torvane 2"));

  // Picking the server played on goes back to the game; the other one asks first.
  ASSERT_EQ(play("key Return\nframes 1\n"), "");
  EXPECT_EQ(HostCanvas::currentScreen, HostGameScreen::instance);
  ASSERT_EQ(changeServerTo("Right"), "");
  EXPECT_TRUE(textIs(mResources::confirmChangeServer)) << "the yes/no of the change";
  EXPECT_TRUE(embedded(0).world().isOnline(kCharId)) << "nothing is left before the answer";
  // "No" stays in the chooser, still logged in.
  ASSERT_EQ(play("key F2\nframes 1\n"), "");
  EXPECT_EQ(HostCanvas::currentScreen, &ServerScr::gI());
  EXPECT_TRUE(HostGameMessages::loggedIn);
  ASSERT_EQ(play("key Return\nframes 1\nkey F1\nframes 1\n"), "");
  ASSERT_TRUE(inPlayOn(1)) << "logged out of the first, connected to the second and logged in";
  EXPECT_TRUE(framesUntil([&] { return !embedded(0).world().isOnline(kCharId); }, 300));
  EXPECT_EQ(HostServerList::selectedIndex, 1);
  // Script server commands go to the server played on.
  auto beans = [](const ServerCharacter& c) {
    int n = 0;
    for (const auto& slot : c.bag) n += slot && slot->templateId == 17 ? slot->quantity : 0;
    return n;
  };
  const int onFirst = beans(*embedded(0).world().character(kCharId));
  const int onSecond = beans(*embedded(1).world().character(kCharId));
  ASSERT_EQ(play("server give 17 1\nframes 2\n"), "");
  EXPECT_EQ(beans(*embedded(1).world().character(kCharId)), onSecond + 1);
  EXPECT_EQ(beans(*embedded(0).world().character(kCharId)), onFirst);

  ASSERT_EQ(changeServerTo("Left"), "");
  ASSERT_TRUE(textIs(mResources::confirmChangeServer));
  ASSERT_EQ(play("key F1\nframes 1\n"), "");
  ASSERT_TRUE(inPlayOn(0)) << "and back";
  EXPECT_TRUE(framesUntil([&] { return !embedded(1).world().isOnline(kCharId); }, 300));
  EXPECT_EQ(HostServerList::selectedIndex, 0);
  EXPECT_EQ(messages("recv", -30).size(), 3u) << "one login per server visited";
}

TEST_F(LivePlay, JumpKeysAndButtonsDoNothingWhileAHubViewIsOpen) {
  ASSERT_EQ(play("frames 2\n"), "");
  const int x0 = HostCharacter::me()->x;
  ASSERT_EQ(play("tap 170 44\nframes 1\n"), "");
  ASSERT_EQ(TorvaneFeatures::view, TorvaneFeatures::VIEW_GRID);
  const HostModTools::Rect right = HostModTools::jumpButtonRect(2);
  ASSERT_EQ(play("key j\nkey k\nkey l\ntap " + std::to_string(right.x + right.w / 2) + " " +
                 std::to_string(right.y + right.h / 2) + "\nframes 3\n"),
            "");
  EXPECT_EQ(HostCharacter::me()->x, x0) << "the open grid took every key and tap";
  EXPECT_EQ(TorvaneFeatures::view, TorvaneFeatures::VIEW_GRID);
  // Closed again, the keys are the toolkit's.
  ASSERT_EQ(play("key F2\nframes 1\nkey l\nframes 2\n"), "");
  EXPECT_EQ(TorvaneFeatures::view, TorvaneFeatures::VIEW_NONE);
  EXPECT_NE(HostCharacter::me()->x, x0);
}

TEST_F(LivePlay, TopInfoLinesLeaveAfterAFewSecondsOldestFirstAndKeepTheLimit) {
  ASSERT_EQ(play("frames 2\n"), "");
  HostInfo::topInfos.clear();
  for (int i = 1; i <= 6; ++i) {
    HostInfo::addTopInfo("Dòng " + std::to_string(i));
    ASSERT_EQ(play("frames 30\n"), "");  // half a second apart
  }
  EXPECT_EQ(HostInfo::topInfos.size(), HostInfo::kMaxLines) << "the limit holds";
  EXPECT_EQ(HostInfo::topInfos.front(), "Dòng 3");
  EXPECT_TRUE(textIs("Dòng 6"));
  // Each leaves kLineShowMs after it came. Line 3 came 2 s ago, line 4 half a second after it: a
  // quarter of a second after line 3's time is up, line 4 is the oldest one left.
  ASSERT_EQ(play("frames " + std::to_string((HostInfo::kLineShowMs - 2000) * 60 / 1000 + 15) + "\n"), "");
  EXPECT_EQ(HostInfo::topInfos.front(), "Dòng 4");
  EXPECT_FALSE(textIs("Dòng 3"));
  ASSERT_EQ(play("frames 100\n"), "");
  EXPECT_TRUE(HostInfo::topInfos.empty()) << "none stays on the screen";
  EXPECT_FALSE(textIs("Dòng 6"));
}

namespace {

// A listener that only counts who connects: the stranger on the port the list names.
class Stranger {
 public:
  Stranger() {
    acceptor_.open(asio::ip::tcp::v4());
    // The list holds ports up to 32767, below the ephemeral range: try a few there.
    for (uint16_t p = 23000 + static_cast<uint16_t>(::getpid() % 5000); !port_; p += 7) {
      asio::error_code ec;
      acceptor_.bind({asio::ip::make_address("127.0.0.1"), p}, ec);
      if (!ec) port_ = p;
    }
    acceptor_.listen();
    accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~Stranger() {
    io_.stop();
    thread_.join();
  }
  uint16_t port() const { return port_; }
  int accepted() const { return accepted_.load(); }

 private:
  void accept() {
    acceptor_.async_accept([this](asio::error_code ec, asio::ip::tcp::socket s) {
      if (ec) return;
      ++accepted_;
      s.close();
      accept();
    });
  }
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_{io_};
  uint16_t port_ = 0;
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

}  // namespace

TEST(ReconnectTarget, AfterALossTheClientGoesBackToItsOwnServerNeverToTheListedPortsStranger) {
  const auto dir = std::filesystem::temp_directory_path() / ("torvane-reach-stranger-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
  Stranger stranger;
  // The built-in list names the stranger's port for the first server; the second goes anywhere free.
  Management::IpServer = "Torvane:127.0.0.1:" + std::to_string(stranger.port()) + ":0,0,0";
  ClientOptions o;
  o.headless = true;
  o.password = kPassword;
  ClientApp app(o);
  std::string error;
  ASSERT_TRUE(app.start(error)) << error;
  GameServer* own = app.embeddedServer(0);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own->port(), stranger.port()) << "the listed port was taken";
  EXPECT_EQ(HostServerList::ports[0], own->port());
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) app.frame();
  };
  frames(5);
  ASSERT_TRUE(HostGameMessages::loggedIn);

  // The server goes away: the client retries by itself, then the player logs in again from the list
  // and picks the server in the chooser. Every attempt goes to the client's own server.
  own->stop();
  for (int i = 0; i < 600 && HostGameMessages::loggedIn; ++i) app.frame();
  ASSERT_FALSE(HostGameMessages::loggedIn);
  frames(300);
  HostServerListScreen::gI().perform(HostServerListScreen::ACT_LOGIN, 0);
  frames(60);
  ServerScr::gI().switchToMe();
  frames(2);
  HostCanvas::pressKey(HostKey::CODE_FIRE);
  frames(60);
  EXPECT_EQ(HostServerList::selectedIndex, 0);
  EXPECT_EQ(stranger.accepted(), 0) << "nothing ever reached the stranger on the listed port";
}

TEST_F(LivePlay, AnotherSceneTabStopsThePaintingAndThePointerButNotTheGame) {
  ASSERT_EQ(play("frames 2\n"), "");
  Management::tab = static_cast<TabType>(1);
  ASSERT_EQ(play("tap 170 44\nframes 2\n"), "");
  EXPECT_EQ(TorvaneFeatures::view, TorvaneFeatures::VIEW_NONE) << "the tap did not reach the game";
  auto drawnAfter = [this](int frame) {
    int n = 0;
    for (const auto& e : trace()) n += e.f() > frame && (e.ev() == "text" || e.ev() == "image");
    return n;
  };
  const int f = lastFrame(trace());
  // Frames that paint nothing are quick: 300 of them can pass before a loaded server has answered.
  ASSERT_EQ(play("server captcha 0\nwaitfor -76 3000\nframes 2\n"), "");
  EXPECT_TRUE(HostGameScreen::captchaMob) << "messages are still dispatched";
  EXPECT_EQ(drawnAfter(f), 0) << "nothing painted";
  Management::ChangeTab(0);
  ASSERT_EQ(play("frames 1\ntap 170 44\nframes 1\n"), "");
  EXPECT_GT(drawnAfter(f), 0);
  EXPECT_EQ(TorvaneFeatures::view, TorvaneFeatures::VIEW_GRID);
}
