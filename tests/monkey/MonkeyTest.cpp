// The real client, headless against its embedded dev server, under random taps, drags, wheel steps,
// keys and text (Vietnamese and broken UTF-8) from a fixed seed, walks to the maps' exits now and then
// (trips by ship included), and gets server messages of the layer injected (clan board, map-transport
// list, hostile welfare and news counts, some cut short): it never crashes, reaches the screens and
// views it can, and its resident memory stays flat.
//
// TORVANE_MONKEY_FRAMES sets the number of frames (default 15,000; the long run takes 100,000). A frame
// costs some milliseconds of SDL's software renderer, which bounds the default run.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "client/ClientApp.h"
#include "features/TorvaneFeatures.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostGameMessages.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostTileMap.h"
#include "host/input/HostCanvas.h"
#include "host/input/HostInput.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostSession.h"
#include "host/net/HostTcpConnection.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostLoginScreens.h"
#include "host/ui/HostPanel.h"
#include "host/util/HostRandom.h"
#include "screens/ScreenDecoders.h"
#include "screens/ServerScr.h"
#include "screens/TransportScr.h"
#include "tests/e2e/ServerPlaySupport.h"
#include "tests/support/Bytes.h"
#include "tests/support/ContentNames.h"
#include "tests/support/FaultProxy.h"

namespace {

constexpr uint32_t kSeed = 20261222;

long residentKb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      in >> kb;
      return kb;
    }
    in.ignore(1 << 12, '\n');
  }
  return -1;
}

int framesToRun() {
  const char* env = std::getenv("TORVANE_MONKEY_FRAMES");
  int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 15'000;
}

// SDL keycodes of the keys the game uses, and a few more.
const std::vector<int>& keys() {
  static const std::vector<int> k = [] {
    std::vector<int> v = {SDLK_UP,     SDLK_DOWN,      SDLK_LEFT,  SDLK_RIGHT,    SDLK_RETURN,
                          SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_SPACE, SDLK_TAB,      SDLK_F1,
                          SDLK_F2,     SDLK_MINUS,     SDLK_HASH,  SDLK_ASTERISK, SDLK_DELETE};
    for (int c = SDLK_a; c <= SDLK_z; ++c) v.push_back(c);  // j, k, l, t among them
    for (int c = SDLK_0; c <= SDLK_9; ++c) v.push_back(c);
    return v;
  }();
  return k;
}

const std::vector<std::string>& texts() {
  static const std::vector<std::string> t = {
      "Xin chào",
      "Phúc lợi",
      "ế",
      std::string(ContentNames::kMaps[4]) + " ",
      "Tiếng Việt có dấu: ă â đ ê ô ơ ư ạ ả ấ ầ ẩ ẫ ậ",
      "100",
      "-5",
      "999999999999",
      "😀🐉",
      "\xff\xfe",
      "\xc3",                  // cut in a sequence
      "\xe1\xba",              // cut in a three-byte sequence
      "\xc0\xaf",              // overlong
      "\xed\xa0\x80",          // a surrogate
      "\xf4\x90\x80\x80",      // past U+10FFFF
      std::string("a\0b", 3),  // a NUL inside
      std::string(300, 'x'),
      "e\xcc\x81\xcc\x81\xcc\x81",  // stacked combining marks
  };
  return t;
}

class Monkey {
 public:
  explicit Monkey(ClientApp& app) : app_(app), rng_(kSeed) {}

  // One frame of random input (sometimes none), then the frame.
  void step() {
    act();
    app_.frame();
    note();
  }
  // The connection drops as a lost one does (the client is told through onLost): the player lands on
  // the server list, from where the taps reach the chooser and the login. A player who has not found
  // the way back after a while taps login.
  void dropConnection() {
    auto* tcp = dynamic_cast<HostTcpConnection*>(HostSession::connection);
    if (!tcp) return;
    tcp->close();
    if (tcp->onLost) tcp->onLost("dropped by the monkey");
    outSince_ = HostCanvas::frameTick;
  }
  const std::map<std::string, int>& seen() const { return seen_; }
  int injected = 0;
  bool touring = true;  // heads for the maps' exits now and then; off for the measured part
  bool toured = false;  // every map the exits lead to was entered or given up

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool chance(int percent) { return pick(100) < percent; }
  int rx() { return pick(HostCanvas::width); }
  int ry() { return pick(HostCanvas::height); }

  void act() {
    if (outSince_ >= 0 && HostCanvas::currentScreen == HostGameScreen::instance) outSince_ = -1;
    if (outSince_ >= 0 && HostCanvas::frameTick - outSince_ > 2000 && HostServerListScreen::onLogin) {
      HostServerListScreen::onLogin();
      outSince_ = HostCanvas::frameTick;
    }
    // Finish what earlier frames began.
    if (releaseIn_ > 0 && --releaseIn_ == 0) {
      if (dragging_) {
        x_ += pick(121) - 60, y_ += pick(81) - 40;
        HostCanvas::onPointerMoved(x_, y_);
        if (chance(70)) {
          releaseIn_ = 1;
          return;
        }
        dragging_ = false;
      }
      HostCanvas::onPointerReleased(x_, y_);
      return;
    }
    if (keyUpIn_ > 0 && --keyUpIn_ == 0) HostInput::keyUp(heldKey_);
    if (releaseIn_ > 0) return;

    const int r = pick(1000);
    if (r < 40 && touring && travel()) {
      releaseIn_ = 1;
    } else if (r < 120) {  // a tap, often near the menu button or a corner (soft keys), else anywhere
      int spot = pick(4);
      x_ = spot == 0 ? 150 + pick(40) : spot == 1 ? (chance(50) ? pick(60) : HostCanvas::width - pick(60)) : rx();
      y_ = spot == 0 ? 30 + pick(30) : spot == 1 ? HostCanvas::height - pick(40) : ry();
      HostCanvas::onPointerPressed(x_, y_);
      releaseIn_ = 1 + pick(3);
    } else if (r < 150) {  // a drag
      x_ = rx(), y_ = ry();
      HostCanvas::onPointerPressed(x_, y_);
      dragging_ = true;
      releaseIn_ = 1;
    } else if (r < 170) {
      HostCanvas::onPointerMoved(rx(), ry());  // hover
    } else if (r < 180) {
      HostCanvas::onWheel(pick(7) - 3);
    } else if (r < 300 && keyUpIn_ == 0) {
      heldKey_ = keys()[static_cast<size_t>(pick(static_cast<int>(keys().size())))];
      // Escape closes the chat field before anything else sees it, as the platform loop does.
      if (heldKey_ == SDLK_ESCAPE && HostChatField::instance().isShown) {
        HostChatField::instance().cancel();
        return;
      }
      HostInput::keyDown(heldKey_, chance(20));
      keyUpIn_ = 1 + pick(4);
    } else if (r < 330) {
      HostCanvas::onTextInput(texts()[static_cast<size_t>(pick(static_cast<int>(texts().size())))]);
    } else if (r < 332 && HostCharacter::me()) {
      inject();
    }
  }

  // A player touring the maps (the harbour's ship and submarine trips included): heads for an exit to
  // a map not entered yet, else for any exit that leads on, with a tap on the exit when it is on the
  // screen, else towards it. An exit that does not take the player on within a while (a level it
  // needs) is given up. False when there is nothing left to see or no way to go.
  bool travel() {
    const auto& exits = HostTileMap::waypoints;
    if (HostCanvas::currentScreen != HostGameScreen::instance || exits.empty() || HostCanvas::currentDialog ||
        TorvaneFeatures::view != TorvaneFeatures::VIEW_NONE || HostChatField::instance().isShown ||
        (HostCanvas::panel && HostCanvas::panel->isShown()))
      return false;
    const int map = HostTileMap::mapID;
    visited_.insert(map);
    for (const HostWaypoint& w : exits) known_.insert(w.destMapId);
    const bool stuck = goalMap_ == map && HostCanvas::frameTick - goalSince_ > 3000;
    if (stuck && goalExit_ < exits.size()) givenUp_.insert(exits[goalExit_].destMapId);
    if (goalMap_ != map || goalExit_ >= exits.size() || stuck) {
      auto open = [&](int dest, bool newOnly) { return !givenUp_.count(dest) && (!newOnly || !visited_.count(dest)); };
      bool left = false;
      for (int m : known_) left = left || open(m, true);
      if (!left) {
        toured = true;
        return false;
      }
      std::vector<size_t> ways;
      for (bool newOnly : {true, false}) {
        for (size_t i = 0; i < exits.size(); ++i)
          if (open(exits[i].destMapId, newOnly)) ways.push_back(i);
        if (!ways.empty()) break;
      }
      if (ways.empty()) return false;
      goalMap_ = map;
      goalSince_ = HostCanvas::frameTick;
      goalExit_ = ways[static_cast<size_t>(pick(static_cast<int>(ways.size())))];
    }
    const HostWaypoint& w = exits[goalExit_];
    x_ = std::clamp((w.minX + w.maxX) / 2 - HostGameScreen::cameraX, 2, HostCanvas::width - 3);
    y_ = std::clamp(w.maxY - 4 - HostGameScreen::cameraY, 2, HostCanvas::height - 3);
    HostCanvas::onPointerPressed(x_, y_);
    return true;
  }

  // A server message of the layer, well formed or cut short.
  void inject() {
    Bytes b;
    int8_t cmd = 0;
    // A transport start is not injected: without a trip on the server the screen would wait forever.
    switch (1 + pick(3)) {
      case 1: {
        cmd = ScreenDecoders::CMD_CLAN_MESSAGE;
        int type = pick(3);
        b.u8(ScreenDecoders::CLAN_ONE)
            .u8(type)
            .s32(pick(1000))
            .s32(pick(3))
            .str("Người chơi")
            .u8(pick(3))
            .s32(pick(100000));
        if (type == 0) b.str(texts()[static_cast<size_t>(pick(static_cast<int>(texts().size())))]).u8(pick(8));
        if (type == 1) b.u8(pick(5)).u8(5).u8(pick(2));
        break;
      }
      case 2: {
        cmd = -91;  // map-transport list
        int n = 1 + pick(static_cast<int>(ContentNames::kMaps.size()));
        b.u8(n);
        for (int i = 0; i < n; ++i) b.str(ContentNames::kMaps[static_cast<size_t>(i)]);
        break;
      }
      default:
        cmd = chance(50) ? TorvaneFeatures::CMD_PHUCLOI : TorvaneFeatures::CMD_BANGTIN;
        b.u8(200).u8(1).u8(2);  // counts far beyond the bytes
        break;
    }
    if (chance(25) && b.data.size() > 2) b.data.resize(static_cast<size_t>(pick(static_cast<int>(b.data.size()))));
    std::string error;
    if (app_.inject(cmd, b.data, error)) ++injected;
  }

  void note() {
    if (HostTileMap::mapID != lastMap_) {
      lastMap_ = HostTileMap::mapID;
      ++seen_["map " + std::to_string(lastMap_)];
    }
    HostScreen* s = HostCanvas::currentScreen;
    if (s == HostGameScreen::instance)
      ++seen_["game screen"];
    else if (s == &HostServerListScreen::gI())
      ++seen_["server list"];
    else if (s == &ServerScr::gI())
      ++seen_["server chooser"];
    else if (s == TransportScr::instance)
      ++seen_["transport"];
    else if (s == &HostSplashScreen::gI())
      ++seen_["splash"];
    if (TorvaneFeatures::view == TorvaneFeatures::VIEW_GRID) ++seen_["feature grid"];
    if (TorvaneFeatures::view == TorvaneFeatures::VIEW_PHUCLOI) ++seen_["welfare"];
    if (TorvaneFeatures::view == TorvaneFeatures::VIEW_BANGTIN) ++seen_["news"];
    if (TorvaneFeatures::popupItem) ++seen_["item popup"];
    if (HostCanvas::currentDialog) ++seen_["dialog"];
    if (HostCanvas::panel && HostCanvas::panel->isShown()) ++seen_["side panel"];
    if (HostChatField::instance().isShown) ++seen_["chat field"];
    if (HostGameScreen::yesNoPopup) ++seen_["yes/no popup"];
  }

  ClientApp& app_;
  std::mt19937 rng_;
  int x_ = 0, y_ = 0;
  int releaseIn_ = 0;  // frames until the pointer goes up
  bool dragging_ = false;
  int keyUpIn_ = 0;  // frames until the held key goes up
  int heldKey_ = 0;
  int lastMap_ = -1;
  int outSince_ = -1;  // frame tick of the drop while the player is not back on the game screen
  int goalMap_ = -1;   // map and exit the touring player heads for, since this frame tick
  size_t goalExit_ = 0;
  int goalSince_ = 0;
  std::set<int> visited_, known_, givenUp_;  // maps entered, maps the exits seen lead to, exits given up
  std::map<std::string, int> seen_;          // frames spent in each screen or view
};

}  // namespace

TEST(Monkey, RandomInputForManyFramesNeverCrashesAndKeepsMemoryFlat) {
  const int frames = framesToRun();
  const std::filesystem::path data =
      std::filesystem::path(::testing::TempDir()) / ("torvane-monkey-" + std::to_string(::getpid()));
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  ClientOptions o;
  o.headless = true;
  o.embeddedAnyPort = true;
  ClientApp app(o);
  std::string error;
  ASSERT_TRUE(app.start(error)) << error;
  HostRandom::seed(kSeed);
  Monkey monkey(app);

  // Warm-up: the first half, and the tour of the maps when it takes longer (up to three quarters of the
  // run), so that the views' and maps' images, texts and buffers exist once; then the measured rest.
  const int half = frames / 2;
  int measureFrom = -1;
  long atHalf = 0, most = 0;
  struct Sample {
    long kb;
    int images, map;
  };
  std::vector<Sample> samples;  // every tenth of the run
  int imagesAtMeasure = 0;      // image textures when the measure (re)started
  int imagesAtWarm = 0;         // and when it first started
  int rebaselines = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    if (i == frames / 5 || i == frames * 2 / 5) monkey.dropConnection();
    monkey.step();
    if (measureFrom < 0 && i >= half && (monkey.toured || i >= frames * 3 / 4)) {
      measureFrom = i;
      monkey.touring = false;
      atHalf = residentKb();
      imagesAtMeasure = imagesAtWarm = app.stats().imageTexturesCreated;
    }
    // A map or view seen for the first time after the warm-up loads its art, which the image cache
    // keeps by design: the measure starts again from there, so only growth without new art counts.
    if (measureFrom >= 0 && app.stats().imageTexturesCreated > imagesAtMeasure) {
      imagesAtMeasure = app.stats().imageTexturesCreated;
      atHalf = residentKb();
      most = 0;
      ++rebaselines;
    }
    if (measureFrom >= 0 && i % 1000 == 0) most = std::max(most, residentKb());
    if ((i + 1) % std::max(1, frames / 10) == 0)
      samples.push_back({residentKb(), app.stats().imageTexturesCreated, HostTileMap::mapID});
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long atEnd = residentKb();
  most = std::max(most, atEnd);

  std::cout << frames << " frames in " << seconds << " s (" << seconds * 1e6 / frames << " us a frame), "
            << monkey.injected << " messages injected; tour " << (monkey.toured ? "done" : "not done") << "; resident "
            << atHalf << " kB at frame " << measureFrom << ", " << atEnd << " kB at the end, at most " << most
            << " kB; measure restarted " << rebaselines << " times for new art\n";
  std::cout << "  at each tenth, resident kB / image textures / map:";
  for (const Sample& m : samples) std::cout << ' ' << m.kb << '/' << m.images << '/' << m.map;
  std::cout << '\n';
  for (const auto& [what, n] : monkey.seen()) std::cout << "  " << what << ": " << n << " frames\n";
  ::testing::Test::RecordProperty("frames", frames);
  ::testing::Test::RecordProperty("measured_from_frame", measureFrom);
  ::testing::Test::RecordProperty("rss_measured_from_kb", static_cast<int>(atHalf));
  ::testing::Test::RecordProperty("rss_end_kb", static_cast<int>(atEnd));

  // The screens and views that random input reaches from the game screen within the run.
  for (const char* what : {"game screen", "feature grid", "dialog", "chat field", "side panel", "server list"})
    EXPECT_GT(monkey.seen().count(what), 0u) << what << " never reached";
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // The sanitizers keep freed memory in quarantine: their resident set is not the client's.
  EXPECT_LE(most, atHalf + atHalf / 100) << "resident memory grew more than 1 % from frame " << measureFrom;
  // The restarts above must not hide art loaded again and again: each picture loads once.
  EXPECT_LE(app.stats().imageTexturesCreated, 2 * imagesAtWarm) << "image textures keep being created";
#endif
  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);
}

// A recorded session of monkey input against the embedded server, replayed by the client executable
// headless without a server: the two traces (every draw call, request and message of every frame) are
// the same, byte for byte.
TEST(Monkey, ARecordedSessionReplaysHeadlessToTheSameTrace) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / ("torvane-monkey-replay-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  ::setenv("XDG_DATA_HOME", (dir / "recorded-data").c_str(), 1);
  {
    ClientOptions o;
    o.headless = true;
    o.embeddedAnyPort = true;
    o.trace = (dir / "recorded.jsonl").string();
    o.record = (dir / "session.txt").string();
    ClientApp app(o);
    std::string error;
    ASSERT_TRUE(app.start(error)) << error;
    Monkey monkey(app);
    for (int i = 0; i < 2000; ++i) {
      if (i == 900) monkey.dropConnection();
      monkey.step();
    }
  }
  const std::string cmd = "XDG_DATA_HOME='" + (dir / "replay-data").string() +
                          "' '" TORVANE_CLIENT_EXE "' --headless --script '" + (dir / "session.txt").string() +
                          "' --trace '" + (dir / "replayed.jsonl").string() + "' > '" + (dir / "replay.log").string() +
                          "' 2>&1";
  int rc = std::system(cmd.c_str());
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  ASSERT_EQ(rc, 0) << read(dir / "replay.log");
  const std::string recorded = read(dir / "recorded.jsonl"), replayed = read(dir / "replayed.jsonl");
  EXPECT_NE(read(dir / "session.txt").find("\nlost "), std::string::npos) << "the dropped connection is in it";
  EXPECT_NE(recorded.find("\"ev\":\"send\""), std::string::npos);
  EXPECT_NE(recorded.find("\"ev\":\"recv\""), std::string::npos);
  EXPECT_NE(recorded.find("\"f\":1999,"), std::string::npos) << "all 2,000 frames are traced";
  if (recorded != replayed) {
    // The first line that differs says where the replay left the recording.
    std::istringstream a(recorded), b(replayed);
    std::string la, lb;
    int n = 1;
    while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++n;
    ADD_FAILURE() << "the traces differ from line " << n << ":\n  recorded " << la << "\n  replayed " << lb;
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

// The same random player against a dev server of the test's own, through a fault proxy that cuts the
// connection every 20 s of the client's time on average (delays of 20 ± 15 ms each way besides): no
// crash, and each time the client is back in the game its bag, money and map are the server's.
// TORVANE_MONKEY_PROXY_MINUTES sets the client's minutes (default 1; the long run takes 10).
TEST(MonkeyProxy, CutsEveryTwentySecondsNeverCrashAndEachResyncShowsTheServersState) {
  const char* env = std::getenv("TORVANE_MONKEY_PROXY_MINUTES");
  const int minutes = env && std::atoi(env) > 0 ? std::atoi(env) : 1;
  const int frames = minutes * 60 * 60;
  const std::filesystem::path data =
      std::filesystem::path(::testing::TempDir()) / ("torvane-monkey-proxy-" + std::to_string(::getpid()));
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  auto server = E2E::startServer();
  ASSERT_TRUE(server);
  FaultProxy proxy(server->port(), kSeed);
  ClientOptions o;
  o.headless = true;
  o.server = "127.0.0.1:" + std::to_string(proxy.port());
  o.password = E2E::kPassword;
  ClientApp app(o);
  std::string error;
  ASSERT_TRUE(app.start(error)) << error;
  HostRandom::seed(kSeed);
  proxy.setDelay(FaultProxy::Dir::Up, 20, 15);
  proxy.setDelay(FaultProxy::Dir::Down, 20, 15);
  Monkey monkey(app);
  std::mt19937 cuts(kSeed + 1);
  std::uniform_int_distribution<int> everyTwentySeconds(0, 20 * 60 - 1);

  auto inGame = [] { return HostGameMessages::loggedIn && HostCanvas::currentScreen == HostGameScreen::instance; };
  int resyncs = 0;
  std::vector<std::string> differences;
  bool wasInGame = inGame();
  for (int i = 0; i < frames; ++i) {
    if (everyTwentySeconds(cuts) == 0) proxy.cutNow();
    monkey.step();
    const bool now = inGame();
    if (now && !wasInGame) {
      // The login's answers are all in: what the client shows is what the server holds.
      ++resyncs;
      if (auto c = server->world().character(E2E::kCharId)) {
        std::string d = E2E::stateDifference(*c);
        if (!d.empty()) differences.push_back("frame " + std::to_string(i) + ":\n" + d);
      }
    }
    wasInGame = now;
  }
  std::cout << frames << " frames, " << proxy.cuts() << " cuts, " << proxy.connections() << " connections, " << resyncs
            << " resyncs, " << monkey.injected << " messages injected\n";
  EXPECT_GE(proxy.cuts(), minutes);
  EXPECT_GE(resyncs, 1);
  for (const auto& d : differences) ADD_FAILURE() << d;
  app.frame();
  server->stop();
  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);
}
