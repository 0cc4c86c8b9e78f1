// Helpers of the server tests: a small inline world, a server on an ephemeral loopback port, a
// recorder of the messages the host connection delivers, a raw socket client and the welfare decoder.
#pragma once

#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/net/HostFrame.h"
#include "host/net/HostMessage.h"
#include "server/GameServer.h"

namespace ServerTest {

inline constexpr const char* kAccount = "demo";
inline constexpr const char* kPassword = "mật-khẩu-thử";
inline constexpr int kCharId = 1001;
inline constexpr int64_t kStartMs = 1'700'000'000'000;
inline constexpr std::chrono::milliseconds kTimeout{5000};  // bound of every wait; passing runs take far less

// Content files of a small world; override one by name to vary it.
std::map<std::string, std::string> contentFiles();
ServerContent content(const std::map<std::string, std::string>& overrides = {});
// The content the server ships with (server/content), for the rules that play on it.
ServerContent shipped();

// A clock the test moves by hand; the world reads it from any thread.
struct ManualClock {
  std::atomic<int64_t> ms{kStartMs};
  ServerWorld::Clock fn() {
    return [this] { return ms.load(); };
  }
};

// Polls cond with short waits until it holds or the timeout passes.
bool waitUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout = kTimeout);

// Options of a test server: loopback, any free port, two threads.
ServerOptions testOptions();

// A dev server whose setting password is kPassword (fast hashing).
class TestServer {
 public:
  explicit TestServer(ServerContent c = content(), ServerOptions o = testOptions(), ManualClock* clock = nullptr);
  ~TestServer() { server->stop(); }
  uint16_t port() const { return server->port(); }
  std::unique_ptr<GameServer> server;
};

struct Received {
  int8_t cmd;
  std::vector<uint8_t> payload;
};

// Takes every message the dispatcher hands out, in order.
class Recorder {
 public:
  Recorder();
  ~Recorder();
  // The oldest message with cmd not returned yet, dispatching pending ones until it arrives.
  std::optional<Received> waitFor(int8_t cmd, std::chrono::milliseconds timeout = kTimeout);
  // Messages with cmd seen so far.
  std::vector<Received> all(int8_t cmd) const;
  void clear() { got_.clear(), taken_.clear(); }

 private:
  std::vector<Received> got_;
  std::vector<bool> taken_;  // per message: already returned by waitFor
};

// A client socket for hostile input: writes raw bytes, sees when the server hangs up.
class RawClient {
 public:
  explicit RawClient(uint16_t port);
  void write(const std::vector<uint8_t>& bytes);
  void send(const HostMessage& msg);
  // Reads frames until one with cmd arrives; none when the timeout passes or the server hangs up.
  std::optional<Received> waitFor(int8_t cmd, std::chrono::milliseconds timeout = kTimeout);
  // Whether the server closed the connection within the timeout (what arrives first is skipped).
  bool closedByServer(std::chrono::milliseconds timeout = kTimeout);

 private:
  asio::io_context io_;
  asio::ip::tcp::socket socket_{io_};
  HostFrameReader frames_;
  std::vector<HostMessagePtr> got_;
};

// A peer that accepts one connection, writes the given bytes and then neither reads nor closes, until
// it is destroyed: a stuck or hostile server for the host connection.
class SilentPeer {
 public:
  explicit SilentPeer(std::vector<uint8_t> greeting = {});
  ~SilentPeer();
  uint16_t port() const { return port_; }

 private:
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_{io_};
  asio::ip::tcp::socket socket_{io_};
  std::vector<uint8_t> greeting_;
  uint16_t port_ = 0;
  std::thread thread_;
};

std::vector<uint8_t> frame(int8_t cmd, const std::vector<uint8_t>& payload);
HostMessagePtr loginMessage(const std::string& account = kAccount, const std::string& password = kPassword);
HostMessagePtr intMessage(int8_t cmd, int32_t value);

// The welfare data decoded the way the client's hub decodes it.
struct Moc {
  int index = 0;
  bool received = false;
  int tabId = 0, id = 0;
  std::string name;
  int maxCount = 0;
  int8_t active = 0;
  int count = 0;
  std::vector<std::pair<int, int>> items;  // (template id, quantity)
};
struct Tab {
  std::string name;
  int maxTab = 0, idTab = 0;
  std::string info;
  int action = 0;
  std::string tichLuy;
  std::vector<Moc> mocs;
};
std::vector<Tab> decodeWelfare(const std::vector<uint8_t>& payload);

// The parts of the player info and bag that the tests read.
struct Player {
  int charId = 0;
  std::string name;
  int race = 0, level = 0, mainTaskId = 0;
  int hp = 0, hpMax = 0, mp = 0, mpMax = 0;
  int64_t gem = 0, gemLocked = 0, coin = 0;
  std::vector<std::optional<std::pair<int, int>>> bag;  // (template id, quantity)
};
Player decodePlayer(const std::vector<uint8_t>& payload);
std::vector<std::optional<std::pair<int, int>>> decodeBag(HostReader& r);
struct Money {
  int64_t gem = 0, gemLocked = 0, coin = 0;
};
Money decodeMoney(const std::vector<uint8_t>& payload);
std::string decodeText(const std::vector<uint8_t>& payload);
struct MapInfo {
  int mapId = 0, zone = 0;
  std::string name;
  int tilesWide = 0, tilesHigh = 0;
  int x = 0, y = 0;
  int exits = 0;
  std::vector<int> itemIds;
  std::vector<int> mobIds, mobHps;  // the living monsters
};
MapInfo decodeMapInfo(const std::vector<uint8_t>& payload);

}  // namespace ServerTest
