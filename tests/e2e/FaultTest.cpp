// Faults between the real client and its server: the server killed mid-session and started again,
// and a hostile server that cuts a frame, sends an oversize length, random bytes or a truncated map.
// The client survives each and keeps what it had already decoded.
#include <asio.hpp>
#include <random>
#include <thread>

#include "ServerPlaySupport.h"
#include "features/TorvaneFeatures.h"
#include "host/HostHooks.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostGameMessages.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostTileMap.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostFrame.h"
#include "host/ui/HostInfo.h"
#include "host/ui/HostTexts.h"
#include "host/util/HostLog.h"
#include "server/ServerMessages.h"

using namespace E2E;

TEST_F(LivePlay, ServerKilledMidSessionIsShownAsLostAndTheClientReconnectsWhenItIsBack) {
  ASSERT_EQ(play("frames 2\ntap 170 44\ntap 419 180\nwaitfor 104 600\nframes 2\n"), "");
  const size_t articles = TorvaneFeatures::bangTin.size();
  ASSERT_GT(articles, 0u);
  // The port is read before the server object goes away: the client keeps retrying the address it
  // was started with, so the new server has to listen on the same one.
  const uint16_t port = server->port();
  server->stop();
  server.reset();
  ASSERT_TRUE(framesUntil([] { return !HostGameMessages::loggedIn; }, 600));
  ASSERT_EQ(play("frames 3\n"), "");
  EXPECT_TRUE(textIs(HostTexts::get(HostTextId::LOST_CONNECTION))) << "the player is told";
  // Marks the last frame traced before the restart, so that the messages of the first login are
  // not counted as those of the second.
  const int lostAt = lastFrame(trace());
  // What was decoded stays while the server is away.
  ASSERT_TRUE(HostCharacter::me());
  EXPECT_EQ(HostCharacter::me()->name, "Lãng Du");
  EXPECT_EQ(HostCharacter::me()->bag.size(), 20u);
  EXPECT_EQ(TorvaneFeatures::bangTin.size(), articles);
  EXPECT_EQ(HostTileMap::mapName, "Làng Lá Phong");

  server = startServer(port);
  ASSERT_TRUE(server);
  ASSERT_TRUE(framesUntil(
      [] { return HostGameMessages::loggedIn && HostCanvas::currentScreen == HostGameScreen::instance; }, 3000))
      << "the connection retries by itself";
  // After the restart exactly one -30 must arrive, which shows a single new login, while -24 may
  // come more than once.
  int again30 = 0, again24 = 0;
  for (const auto& e : trace()) {
    if (e.ev() != "recv" || e.f() <= lostAt) continue;
    again30 += e.j["cmd"] == -30;
    again24 += e.j["cmd"] == -24;
  }
  EXPECT_EQ(again30, 1);
  EXPECT_GE(again24, 1);
}

namespace {

// A server that greets the client with a valid login answer (the player and the map) and then writes
// whatever the test gives it.
class HostileServer {
 public:
  // Listening starts before the thread does, so a client may connect at once and wait in the
  // backlog until accept runs. Binding to port 0 lets the system choose a free port, which is read
  // back before anyone can ask for it.
  HostileServer() {
    acceptor_.open(asio::ip::tcp::v4());
    acceptor_.bind({asio::ip::make_address("127.0.0.1"), 0});
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this] {
      asio::error_code ec;
      acceptor_.accept(socket_, ec);
      if (ec) return;
      ServerContent c = shippedContent();
      const ServerCharacter& me = c.accounts.front().character;
      std::vector<uint8_t> out;
      // Both greeting messages go into one buffer and are written together, the player first and
      // then the map. The map is the one the first account's character stands on, at that
      // character's position.
      for (const ServerOut& m :
           {ServerMessages::playerInfo(me), ServerMessages::mapInfo(c.maps.at(me.map), 0, me.x, me.y, {}, c)})
        HostFrame::encode(m.cmd, m.payload, out);
      asio::write(socket_, asio::buffer(out), ec);
    });
  }
  ~HostileServer() {
    asio::error_code ignored;
    socket_.close(ignored);
    acceptor_.close(ignored);
    if (thread_.joinable()) thread_.join();
  }
  uint16_t port() const { return port_; }
  // After the greeting: the test's bytes.
  void write(const std::vector<uint8_t>& bytes) {
    // Joining first makes sure the greeting is completely written and that only one thread uses
    // the socket. It blocks until a client has connected, so call it after the client has started.
    // On a second call the thread is no longer joinable and the join is skipped.
    if (thread_.joinable()) thread_.join();
    asio::error_code ec;
    asio::write(socket_, asio::buffer(bytes), ec);
    ASSERT_FALSE(ec) << ec.message();
  }

 private:
  // The context is declared before the acceptor and socket built on it, and so is destroyed after
  // them.
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_{io_};
  asio::ip::tcp::socket socket_{io_};
  uint16_t port_ = 0;
  std::thread thread_;
};

std::vector<uint8_t> frameOf(int8_t cmd, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out;
  HostFrame::encode(cmd, payload, out);
  return out;
}

// One case of the parameterized test. The bytes come from a plain function pointer, so they are
// built only when the case runs, and the lambdas in the table can't capture anything.
struct Hostile {
  const char* name;
  std::vector<uint8_t> (*bytes)();
  bool loses;  // the client reports the connection as lost
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

const Hostile kHostile[] = {
    {"OversizeLength", [] { return std::vector<uint8_t>{0xE7, 0x00, 0x20, 0x00, 0x00, 1, 2, 3}; }, true},
    {"RandomBytes",
     [] {
       // The fixed seed gives the same 8192 bytes on every run, so a failure can be repeated.
       std::mt19937 rng(11);
       std::vector<uint8_t> b(8192);
       for (auto& x : b) x = static_cast<uint8_t>(rng());
       b[0] = 0xE8, b[1] = 0x7F;  // a length no client accepts: the stream ends at once
       return b;
     },
     true},
    {"TruncatedMapInformation",
     [] {
       ServerContent c = shippedContent();
       ServerOut m = ServerMessages::mapInfo(c.maps.at(1), 0, 100, 312, {}, c);
       // The payload is cut before it is framed, so the frame's length agrees with what is sent.
       // The stream stays in step and only the map's decoder meets missing data, which is why this
       // case keeps the connection.
       m.payload.resize(m.payload.size() / 3);
       return frameOf(m.cmd, m.payload);
     },
     false},
    {"GarbageInsideWellFramedMessages",
     [] {
       std::vector<uint8_t> out;
       // Seven commands each get the same three-byte payload, in frames that are themselves
       // correct, so the fault lies in the contents alone.
       for (int8_t cmd : {int8_t{-30}, int8_t{-36}, int8_t{-26}, int8_t{-76}, int8_t{-51}, int8_t{103}, int8_t{-91}})
         for (const auto& b : frameOf(cmd, {0x7F, 0xFF, 0x01})) out.push_back(b);
       return out;
     },
     false},
};

// The peer is a member, so it is already listening when SetUp asks for its port.
class HostilePeer : public LivePlay, public ::testing::WithParamInterface<Hostile> {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("torvane-hostile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    // The log is first used here, on the test's thread, before the connection's thread can.
    HostLog::info("hostile peer on port " + std::to_string(peer.port()));
    ASSERT_TRUE(startClient("127.0.0.1:" + std::to_string(peer.port())));
  }
  HostileServer peer;
};

}  // namespace

TEST_P(HostilePeer, ClientSurvivesAndKeepsWhatItHadDecoded) {
  ASSERT_EQ(play("frames 3\n"), "");
  ASSERT_TRUE(HostCharacter::me());
  // These values come from the greeting and are taken before any hostile byte is sent; the end of
  // the test compares against them.
  const auto bag = HostCharacter::me()->bag.size();
  const int mapId = HostTileMap::mapID;
  const std::string mapName = HostTileMap::mapName;
  const auto exits = HostTileMap::waypoints.size();

  std::vector<std::string> shown;
  // The capture is initialized before the assignment takes effect, so previous holds the filter
  // installed earlier, and it still gets each text if there was one.
  HostHooks::table().topInfoFilter = [&shown, previous = HostHooks::table().topInfoFilter](const std::string& t) {
    shown.push_back(t);
    if (previous) previous(t);
  };
  std::vector<uint8_t> bytes = GetParam().bytes();
  if (!GetParam().loses) {
    // A well-formed line after the hostile part tells when all of it has been handled.
    for (uint8_t b : frameOf(-25, ServerMessages::info("Hết").payload)) bytes.push_back(b);
  }
  peer.write(bytes);
  // A case that loses the connection can't deliver the closing line, so the loss itself is awaited
  // there. In the others "Hết" must be the latest text shown, since the garbage before it may have
  // shown texts too.
  if (GetParam().loses)
    ASSERT_TRUE(framesUntil([] { return !HostGameMessages::loggedIn; }, 3000));
  else
    ASSERT_TRUE(framesUntil([&] { return !shown.empty() && shown.back() == "Hết"; }, 3000));
  ASSERT_EQ(play("frames 3\n"), "");
  EXPECT_EQ(!HostGameMessages::loggedIn, GetParam().loses);
  if (GetParam().loses) {
    EXPECT_TRUE(textIs(HostTexts::get(HostTextId::LOST_CONNECTION)));
  }
  ASSERT_TRUE(HostCharacter::me());
  EXPECT_EQ(HostCharacter::me()->name, "Lãng Du");
  EXPECT_EQ(HostCharacter::me()->bag.size(), bag);
  EXPECT_EQ(HostTileMap::mapID, mapId);
  EXPECT_EQ(HostTileMap::mapName, mapName);
  EXPECT_EQ(HostTileMap::waypoints.size(), exits);
}

// The case's name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, HostilePeer, ::testing::ValuesIn(kHostile),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(HostilePeerCut, FrameCutInTheMiddleWaitsForItsRestAndIsThenDecoded) {
  auto dir = std::filesystem::temp_directory_path() / ("torvane-cut-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
  // Declared before the client, the peer outlives it when the test ends. The log line that follows
  // is written before the client starts for the same reason as in HostilePeer::SetUp.
  HostileServer peer;
  HostLog::info("hostile peer on port " + std::to_string(peer.port()));
  ClientOptions o;
  o.headless = true;
  o.server = "127.0.0.1:" + std::to_string(peer.port());
  o.password = kPassword;
  ClientApp app(o);
  std::string error;
  ASSERT_TRUE(app.start(error)) << error;
  auto frame = frameOf(-25, ServerMessages::info("Nửa sau đến rồi").payload);
  // The first part is bytes 0 to 6 and the second everything from byte 7 on, so the frame must be
  // at least 7 bytes long.
  std::vector<uint8_t> first(frame.begin(), frame.begin() + 7), rest(frame.begin() + 7, frame.end());
  std::vector<std::string> shown;
  HostHooks::table().topInfoFilter = [&](const std::string& t) { shown.push_back(t); };
  peer.write(first);
  // Sixty frames give the client time to read the first part; it must neither show a text nor drop
  // the connection while the rest is missing.
  for (int i = 0; i < 60; ++i) app.frame();
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(HostGameMessages::loggedIn) << "half a frame is no fault";
  peer.write(rest);
  // Stops at the first text or after 3000 frames. Exactly one text then shows that the two parts
  // were joined into one message.
  for (int i = 0; i < 3000 && shown.empty(); ++i) app.frame();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Nửa sau đến rồi");
  EXPECT_EQ(HostTileMap::mapID, 0);
}
