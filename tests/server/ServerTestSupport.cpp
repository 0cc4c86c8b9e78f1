// Helpers of the server tests.
#include "ServerTestSupport.h"

#include <thread>

#include "host/net/HostDispatcher.h"
#include "host/net/HostFrame.h"
#include "host/net/HostReader.h"
#include "server/ServerPassword.h"

namespace ServerTest {

// Gives the server tests a small made-up world, a real server on a loopback port, and clients to
// talk to it. Content texts become a ServerContent, which TestServer moves into a GameServer and
// starts. Recorder collects what the host connection dispatches, RawClient speaks frames over a
// bare socket, and SilentPeer stands in for a server that never reads. Waiting goes through
// waitUntil, which polls in real time. The decode functions read payloads field by field in wire
// order, so a change to a message's layout has to be made in them too.
std::map<std::string, std::string> contentFiles() {
  // The tests lean on these numbers. Milestones are claimed by one index running across the tabs:
  // 0 and 1 are the login days, 2 and 3 the levels, 4 and 5 the shop. At level 10 the character
  // has reached target 5 (index 2) but not 20 (index 3). Its 50000 coin pay for the pack at 10000,
  // leaving 40000, but not for the one at 999999.
  return {
      {"monsters.json", R"({"monsters": [{"templateId": 1, "name": "Sói Cỏ", "hp": 100}]})"},
      {"effects.json", R"({"effects": [{"templateId": 13, "hpPercent": 50, "mpPercent": 0}]})"},
      // Item names come from the client's item data; a tiny stand-in keeps the tests self-contained.
      {"items.json", R"({"items": [{"id": 13, "name": "Đậu Sương Mai"}, {"id": 30, "name": "Mũ Sắt"}]})"},
      {"maps.json", R"({"maps": [
        {"id": 0, "name": "Làng Thử", "zones": 2, "zoneCapacity": 1, "tilesWide": 40, "tilesHigh": 16,
         "groundRow": 13, "spawnX": 480,
         "exits": [
           {"minX": 0, "maxX": 40, "minY": 240, "maxY": 312, "to": 1, "label": ["Đồi Thử"]},
           {"minX": 600, "maxX": 660, "minY": 264, "maxY": 312, "to": 2, "enter": true,
            "transport": {"seconds": 10, "type": 0}},
           {"minX": 300, "maxX": 340, "minY": 264, "maxY": 312, "to": 2, "enter": true,
            "transport": {"seconds": 6, "type": 1}},
           {"minX": 919, "maxX": 959, "minY": 240, "maxY": 312, "to": 1, "minLevel": 50}
         ],
         "monsters": [{"templateId": 1, "x": 200, "y": 312}],
         "items": [{"id": 1, "templateId": 13, "quantity": 2, "x": 520, "y": 312, "respawnSeconds": 30},
                   {"id": 2, "templateId": 13, "x": 880, "y": 312}]},
        {"id": 1, "name": "Đồi Thử", "tilesWide": 50, "tilesHigh": 16, "groundRow": 13, "spawnX": 600,
         "exits": [{"minX": 1159, "maxX": 1199, "minY": 240, "maxY": 312, "to": 0}]},
        {"id": 2, "name": "Đảo Thử", "tilesWide": 40, "tilesHigh": 16, "groundRow": 13, "spawnX": 480}
      ]})"},
      {"welfare.json", R"({"tabs": [
        {"name": "Đăng nhập", "idTab": 1, "progress": "loginDays", "tichLuy": "Đã đăng nhập: {progress} ngày",
         "mocs": [{"id": 1, "name": "Ngày 1", "target": 1, "items": [{"templateId": 13, "quantity": 5}]},
                  {"id": 2, "name": "Ngày 2", "target": 2, "items": [{"templateId": 13, "quantity": 5}]}]},
        {"name": "Cấp độ", "idTab": 3, "progress": "level", "info": "Lên cấp nhận thưởng",
         "mocs": [{"id": 1, "name": "Cấp 5", "target": 5,
                   "items": [{"templateId": 30, "quantity": 1, "options": [[50, 7]]}]},
                  {"id": 2, "name": "Cấp 20", "target": 20, "items": [{"templateId": 13, "quantity": 1}]}]},
        {"name": "Cửa hàng", "idTab": 4,
         "mocs": [{"id": 1, "name": "Gói đậu", "kind": 1, "price": 10000, "limit": 1,
                   "items": [{"templateId": 13, "quantity": 10}]},
                  {"id": 2, "name": "Gói lớn", "kind": 1, "price": 999999, "limit": 0}]}
      ]})"},
      {"news.json", R"({"articles": [{"id": 7, "title": "Tin mới", "text": "Nội dung"},
                                     {"id": 6, "title": "Tin cũ", "text": ""}]})"},
      {"accounts.json", R"({"accounts": [
        {"name": "demo", "character": {"charId": 1001, "name": "Lãng Du", "level": 10, "mainTaskId": 5,
          "hp": 100, "hpMax": 1000, "gem": 2, "coin": 50000, "map": 0, "x": 480, "y": 312, "bagSize": 5,
          "bag": [{"slot": 0, "templateId": 13, "quantity": 3}, {"slot": 1, "templateId": 30, "quantity": 1}]}},
        {"name": "ban", "character": {"charId": 1002, "name": "Bạn Đồng Hành", "map": 0, "x": 500, "y": 312}}
      ]})"},
  };
}

ServerContent content(const std::map<std::string, std::string>& overrides) {
  auto files = contentFiles();
  // An override replaces a whole file and is not merged into it: a new accounts.json drops both
  // accounts above. A name not in the list is added.
  for (const auto& [k, v] : overrides) files[k] = v;
  std::string error;
  auto c = ServerContent::fromTexts(files, error);
  if (!c) throw std::runtime_error("test content: " + error);
  return std::move(*c);
}

ServerContent shipped() {
  std::string error;
  // The folder comes from a macro that the build must define.
  auto c = ServerContent::load(TORVANE_SERVER_CONTENT_DIR, error);
  if (!c) throw std::runtime_error("shipped content: " + error);
  return std::move(*c);
}

// The condition runs at least once, even with a zero timeout, and then about every millisecond, so
// it may do work such as reading a socket. The deadline is looked at only between calls, so a slow
// condition can overrun it. The steady clock keeps the timeout real when a test drives the server
// or the host by a manual clock.
bool waitUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (!cond()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

ServerOptions testOptions() {
  ServerOptions o;
  o.bind = "127.0.0.1";
  // Port 0 lets the system pick a free port, so test processes can run side by side; the tests ask
  // the started server for the real one.
  o.port = 0;
  o.threads = 2;
  return o;
}

TestServer::TestServer(ServerContent c, ServerOptions o, ManualClock* clock) {
  ServerPassword::init();
  server = std::make_unique<GameServer>(std::move(c), o, clock ? clock->fn() : ServerWorld::Clock{});
  // The accounts file holds no passwords, so the hash of the shared test password is set here,
  // before start() lets a client in. Minimum strength keeps the many logins quick.
  server->world().setSettingPasswordHash(ServerPassword::hash(kPassword, ServerPassword::Strength::Minimum));
  std::string error;
  // A constructor cannot return a failure; the exception fails the test with the server's own
  // reason.
  if (!server->start(error)) throw std::runtime_error("test server: " + error);
}

Recorder::Recorder() {
  // The counter is an int because an int8_t could never exceed 127 and the loop would not end.
  for (int c = -128; c <= 127; ++c) {
    auto cmd = static_cast<int8_t>(c);
    // The handler holds this object's address in the process-wide dispatcher, so a Recorder must
    // stay where it was built. Command and payload are copied to outlive the dispatched message.
    HostDispatcher::registerHandler(cmd, [this](HostMessage& m) { got_.push_back({m.command(), m.payload()}); });
  }
}

// Removes all handlers, not just this object's, since those left behind would point to a dead
// Recorder.
Recorder::~Recorder() { HostDispatcher::unregisterAll(); }

// Hands out each message once, oldest first for its command, and leaves other commands for later
// calls. A test can therefore wait for WELFARE and then for an INFO that arrived before it.
std::optional<Received> Recorder::waitFor(int8_t cmd, std::chrono::milliseconds timeout) {
  std::optional<Received> found;
  waitUntil(
      [&] {
        HostDispatcher::dispatchPending();
        // Adds an unset mark for each newly dispatched message; the marks already set keep their
        // places.
        taken_.resize(got_.size(), false);
        for (size_t i = 0; i < got_.size(); ++i)
          if (!taken_[i] && got_[i].cmd == cmd) {
            taken_[i] = true;
            found = got_[i];
            return true;
          }
        return false;
      },
      timeout);
  return found;
}

// Includes messages that waitFor has already handed out, and dispatches nothing itself.
std::vector<Received> Recorder::all(int8_t cmd) const {
  std::vector<Received> out;
  for (const auto& r : got_)
    if (r.cmd == cmd) out.push_back(r);
  return out;
}

RawClient::RawClient(uint16_t port) {
  socket_.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  // Connecting blocks and throws on failure; only afterwards are reads made to return at once,
  // which the polling below needs.
  socket_.non_blocking(true);
}

void RawClient::send(const HostMessage& msg) { write(HostFrame::encode(msg)); }

// Unlike Recorder, this drops whatever came before the match, so messages must be awaited in the
// order they arrive. With PLAYER_INFO, MAP_INFO and INFO buffered, waiting for INFO discards the
// first two.
std::optional<Received> RawClient::waitFor(int8_t cmd, std::chrono::milliseconds timeout) {
  std::optional<Received> found;
  std::array<uint8_t, 4096> buf{};
  bool gone = false;
  waitUntil(
      [&] {
        // Looking through the buffer before reading finds messages left from an earlier call, and
        // those that came just ahead of a hang-up.
        for (size_t i = 0; i < got_.size(); ++i)
          if (got_[i]->command() == cmd) {
            found = Received{cmd, got_[i]->payload()};
            got_.erase(got_.begin(), got_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return true;
          }
        got_.clear();
        // Ends the wait early, with nothing found, once the connection is over and its last
        // messages have been searched.
        if (gone) return true;
        asio::error_code ec;
        size_t n = socket_.read_some(asio::buffer(buf), ec);
        // would_block only means that no bytes are there yet; any other error, end of stream
        // included, counts as closed.
        if (ec && ec != asio::error::would_block)
          gone = true;
        else if (!ec)
          frames_.feed(std::span<const uint8_t>(buf.data(), n), got_);
        return false;
      },
      timeout);
  return found;
}

void RawClient::write(const std::vector<uint8_t>& bytes) {
  // The socket does not block for reads; writes wait until the bytes are taken.
  size_t done = 0;
  waitUntil([&] {
    asio::error_code ec;
    // One call may take only part of the bytes, or none when the socket's buffer is full, so done
    // marks where the next attempt continues.
    done += socket_.write_some(asio::buffer(bytes.data() + done, bytes.size() - done), ec);
    // An error also ends the wait, silently: the server may well hang up while garbage is still
    // being sent to it.
    return done == bytes.size() || (ec && ec != asio::error::would_block);
  });
}

bool RawClient::closedByServer(std::chrono::milliseconds timeout) {
  std::array<uint8_t, 4096> buf{};
  return waitUntil(
      [&] {
        asio::error_code ec;
        // Bytes read here are thrown away, so a farewell message has to be fetched with waitFor
        // first.
        socket_.read_some(asio::buffer(buf), ec);
        return ec && ec != asio::error::would_block;
      },
      timeout);
}

SilentPeer::SilentPeer(std::vector<uint8_t> greeting) : greeting_(std::move(greeting)) {
  asio::ip::tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
  acceptor_.open(ep.protocol());
  acceptor_.bind(ep);
  acceptor_.listen();
  // The system chose the port at bind, so it can only be read afterwards.
  port_ = acceptor_.local_endpoint().port();
  // Only one connection is accepted. The greeting is sent from the member, as the buffer must live
  // until the asynchronous write is done.
  acceptor_.async_accept(socket_, [this](const asio::error_code& ec) {
    if (!ec && !greeting_.empty())
      asio::async_write(socket_, asio::buffer(greeting_), [](const asio::error_code&, size_t) {});
  });
  // Started last: without the pending accept, run() would find no work and return at once.
  thread_ = std::thread([this] { io_.run(); });
}

SilentPeer::~SilentPeer() {
  // If no client ever came, the accept is still pending and keeps run() going. Closing the
  // acceptor cancels it, so that join() can return; posting does this on the thread that runs the
  // handlers.
  asio::post(io_, [this] {
    asio::error_code ignored;
    acceptor_.close(ignored);
    socket_.close(ignored);
  });
  thread_.join();
}

std::vector<uint8_t> frame(int8_t cmd, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out;
  HostFrame::encode(cmd, payload, out);
  return out;
}

HostMessagePtr loginMessage(const std::string& account, const std::string& password) {
  auto m = std::make_unique<HostMessage>(HostCmd::LOGIN);
  // The server reads the account first, then the password.
  m->writer().writeUTF(account);
  m->writer().writeUTF(password);
  return m;
}

HostMessagePtr intMessage(int8_t cmd, int32_t value) {
  auto m = std::make_unique<HostMessage>(cmd);
  m->writer().writeInt(value);
  return m;
}

std::vector<Tab> decodeWelfare(const std::vector<uint8_t>& payload) {
  HostReader r(payload);
  r.readByte();
  std::vector<Tab> tabs(static_cast<size_t>(r.readUnsignedByte()));
  for (Tab& t : tabs) {
    t.name = r.readUTF();
    t.maxTab = r.readInt();
    t.idTab = r.readInt();
    t.info = r.readUTF();
    t.action = r.readInt();
    t.tichLuy = r.readUTF();
    // The count covers the milestones of all tabs, and each tab carries the full list.
    int e = r.readUnsignedByte();
    for (int j = 0; j < e; ++j) {
      int status = r.readInt();
      // An entry of another tab ends after these two numbers. For the shop tab, entries 0 to 3 are
      // such stubs and its own milestones get index 4 and 5, the numbers a claim has to send.
      if (r.readInt() != t.idTab) continue;
      Moc m;
      m.index = j;
      m.received = status == 1;
      m.tabId = r.readInt();
      m.id = r.readInt();
      m.name = r.readUTF();
      m.maxCount = r.readInt();
      m.active = r.readByte();
      m.count = r.readInt();
      int k = r.readInt();
      for (int i = 0; i < k; ++i) {
        // Declarators are evaluated from left to right, so the reads follow the wire order. As
        // arguments of one call they could run in either order.
        int tid = r.readShort(), q = r.readInt();
        r.readUTF(), r.readUTF();
        int p = r.readUnsignedByte();
        for (int o = 0; o < p; ++o) r.readUnsignedByte(), r.readInt();
        m.items.emplace_back(tid, q);
      }
      t.mocs.push_back(std::move(m));
    }
  }
  // Leftover bytes mean that the layout read here and the one sent have drifted apart.
  if (r.available() != 0) throw HostReadError("welfare data: bytes left over");
  return tabs;
}

// Takes the reader by reference because the bag sits inside a larger payload and the caller reads
// on from where it ends. The position in the result is the slot number.
std::vector<std::optional<std::pair<int, int>>> decodeBag(HostReader& r) {
  std::vector<std::optional<std::pair<int, int>>> bag(static_cast<size_t>(r.readUnsignedByte()));
  for (auto& slot : bag) {
    // An empty slot is this single byte and stays nullopt.
    if (!r.readBoolean()) continue;
    int tid = r.readShort(), q = r.readInt();
    r.readUTF(), r.readUTF();
    int p = r.readUnsignedByte();
    for (int o = 0; o < p; ++o) r.readUnsignedByte(), r.readInt();
    slot = std::make_pair(tid, q);
  }
  return bag;
}

Player decodePlayer(const std::vector<uint8_t>& payload) {
  HostReader r(payload);
  Player p;
  p.charId = r.readInt();
  p.name = r.readUTF();
  p.race = r.readByte();
  p.level = r.readShort();
  p.mainTaskId = r.readShort();
  p.hp = r.readInt(), p.hpMax = r.readInt(), p.mp = r.readInt(), p.mpMax = r.readInt();
  p.gem = r.readLong(), p.gemLocked = r.readLong(), p.coin = r.readLong();
  p.bag = decodeBag(r);
  if (r.available() != 0) throw HostReadError("player info: bytes left over");
  return p;
}

Money decodeMoney(const std::vector<uint8_t>& payload) {
  HostReader r(payload);
  Money m;
  m.gem = r.readLong(), m.gemLocked = r.readLong(), m.coin = r.readLong();
  return m;
}

std::string decodeText(const std::vector<uint8_t>& payload) {
  HostReader r(payload);
  return r.readUTF();
}

MapInfo decodeMapInfo(const std::vector<uint8_t>& payload) {
  HostReader r(payload);
  MapInfo m;
  m.mapId = r.readShort();
  m.zone = r.readUnsignedByte();
  m.name = r.readUTF();
  r.readShort();
  m.tilesWide = r.readShort();
  m.tilesHigh = r.readShort();
  // One byte per tile: 40 by 16 tiles make 640 bytes to pass over.
  r.skip(static_cast<size_t>(m.tilesWide * m.tilesHigh));
  m.x = r.readShort();
  m.y = r.readShort();
  m.exits = r.readUnsignedByte();
  for (int i = 0; i < m.exits; ++i) {
    // Twelve fixed bytes, then a counted list of label lines, which may be empty.
    r.skip(8 + 2 + 2);
    int lines = r.readUnsignedByte();
    for (int k = 0; k < lines; ++k) r.readUTF();
  }
  int npcs = r.readUnsignedByte();
  for (int i = 0; i < npcs; ++i) r.skip(6), r.readUTF();
  int mobs = r.readUnsignedByte();
  for (int i = 0; i < mobs; ++i) {
    m.mobIds.push_back(r.readInt());
    // A monster takes 19 bytes: its id (4), 6 passed over, its hp (4) and 5 more.
    r.skip(6);
    m.mobHps.push_back(r.readInt());
    r.skip(5);
  }
  int items = r.readUnsignedByte();
  for (int i = 0; i < items; ++i) {
    m.itemIds.push_back(r.readShort());
    r.skip(10);
  }
  // Catches a wrong skip above that would otherwise leave the counts looking plausible.
  if (r.available() != 0) throw HostReadError("map info: bytes left over");
  return m;
}

}  // namespace ServerTest
