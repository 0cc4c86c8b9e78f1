// ServerRoundTripBench: welfare request -> welfare data round trips of 200 logged-in clients against
// the dev game server on loopback, beside a bare TCP ping-pong of the same sizes against a tiny echo
// server in the same run (same framing, same thread count, a canned reply), so the figure says what
// the server adds over the network stack; and the same round trips while 200 other clients hunt on the
// maps with monsters (each attacking whenever a cooldown allows, picking up its drops, the monsters
// hitting back), with the server's own time for each combat step. Bounded in time, loopback only; it
// stops by itself.
//
// torvane_server_bench [--clients=N] [--client_threads=N] [--seconds=S] [--fight_seconds=S] [--goals_out=PATH]
//                      [--figures_out=PATH]
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchHunters.h"
#include "host/net/HostFrame.h"
#include "host/net/HostMessage.h"
#include "host/net/HostReader.h"
#include "host/net/HostWriter.h"
#include "server/GameServer.h"
#include "server/ServerContent.h"
#include "server/ServerMessages.h"
#include "server/ServerPassword.h"

#ifndef TORVANE_SERVER_CONTENT_DIR
#define TORVANE_SERVER_CONTENT_DIR "server/content"
#endif

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr double kGoalFactor = 20;        // server p99 at most this many bare ping-pong p99s
constexpr double kFightFactor = 3;        // p99 during the fight at most this many quiet p99s
constexpr double kStepShareOfTick = 0.1;  // the combat step's p99 against the server's tick
constexpr int kWatchdogSeconds = 90;

// [SECTION] Content: the dev server's files, with the accounts of the run.

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string accountName(const char* prefix, int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%03d", prefix, i);
  return buf;
}
std::string accountName(int i) { return accountName("bench", i); }
std::string hunterName(int i) { return accountName("hunt", i); }
constexpr int kHunterCharIds = 70001;

// The welfare clients' characters stand at the first map's spawn, past the tutorial; the hunters' stand
// beside the monsters of every zone of the maps that have them.
std::optional<ServerContent> benchContent(int clients, std::string& error) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(TORVANE_SERVER_CONTENT_DIR))
    if (e.path().extension() == ".json") files[e.path().filename().string()] = readFile(e.path());
  nlohmann::json accounts = nlohmann::json::array();
  for (int i = 0; i < clients; ++i)
    accounts.push_back(
        {{"name", accountName(i)},
         {"character",
          {{"charId", 50001 + i}, {"name", "Thử " + std::to_string(i)}, {"level", 10}, {"mainTaskId", 2}}}});
  for (int i = 0; i < clients; ++i)
    accounts.push_back(
        {{"name", hunterName(i)},
         {"character", {{"charId", kHunterCharIds + i}, {"name", "Thợ Săn " + std::to_string(i)}, {"mainTaskId", 2}}}});
  files["accounts.json"] = nlohmann::json{{"accounts", accounts}}.dump();
  auto content = ServerContent::fromTexts(files, error);
  if (!content) return content;
  const std::vector<BenchHunters::Spot> spots = BenchHunters::spots(*content);
  if (spots.empty()) {
    error = "no map of the content has monsters";
    return std::nullopt;
  }
  for (ServerAccount& a : content->accounts) {
    const int i = a.character.charId - kHunterCharIds;
    if (i >= 0) BenchHunters::equip(a.character, spots[static_cast<size_t>(i) % spots.size()]);
  }
  return content;
}

// [SECTION] The bare echo server: frames in, the canned reply out.

class EchoServer {
 public:
  EchoServer(std::vector<uint8_t> replyFrame, int threads)
      : reply_(std::make_shared<std::vector<uint8_t>>(std::move(replyFrame))),
        acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    accept();
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { io_.run(); });
  }
  ~EchoServer() {
    io_.stop();
    for (auto& t : threads_) t.join();
  }
  uint16_t port() const { return acceptor_.local_endpoint().port(); }

 private:
  struct Session : std::enable_shared_from_this<Session> {
    Session(tcp::socket s, std::shared_ptr<const std::vector<uint8_t>> r) : sock(std::move(s)), reply(std::move(r)) {
      sock.set_option(tcp::no_delay(true));
    }
    void read() {
      sock.async_read_some(asio::buffer(buf), [self = shared_from_this()](const asio::error_code& ec, size_t n) {
        if (ec) return;
        std::vector<HostMessagePtr> got;
        if (!self->frames.feed(std::span<const uint8_t>(self->buf.data(), n), got)) return;
        if (got.empty()) return self->read();
        // One request at a time per client: one reply, then read on.
        asio::async_write(self->sock, asio::buffer(*self->reply), [self](const asio::error_code& e, size_t) {
          if (!e) self->read();
        });
      });
    }
    tcp::socket sock;
    std::shared_ptr<const std::vector<uint8_t>> reply;
    HostFrameReader frames;
    std::array<uint8_t, 16384> buf{};
  };
  void accept() {
    acceptor_.async_accept([this](const asio::error_code& ec, tcp::socket s) {
      if (ec) return;
      std::make_shared<Session>(std::move(s), reply_)->read();
      accept();
    });
  }
  std::shared_ptr<const std::vector<uint8_t>> reply_;
  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::vector<std::thread> threads_;
};

// [SECTION] Clients

std::vector<uint8_t> frameOf(HostMessage& m) { return HostFrame::encode(m); }

// A client's connection: connected and logged in with blocking calls, then driven by its owner's
// handlers on the io_context.
class Link {
 public:
  // The socket is made in place on the executor: moving a fresh one in trips GCC's
  // -Wmaybe-uninitialized in Asio's reactor at -O3.
  explicit Link(const asio::any_io_executor& executor) : sock_(executor) {}
  bool connect(uint16_t port, std::string& error) {
    asio::error_code ec;
    sock_.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
    if (ec) return error = "connect: " + ec.message(), false;
    sock_.set_option(tcp::no_delay(true), ec);
    return true;
  }
  // Sends the login and reads until the server has put the character on its map.
  bool login(const std::string& account, const std::string& password, std::string& error) {
    HostMessage m(HostCmd::LOGIN);
    m.writer().writeUTF(account);
    m.writer().writeUTF(password);
    asio::error_code ec;
    asio::write(sock_, asio::buffer(frameOf(m)), ec);
    if (ec) return error = "login: " + ec.message(), false;
    for (;;) {
      size_t n = sock_.read_some(asio::buffer(buf_), ec);
      if (ec) return error = "login reply: " + ec.message(), false;
      got_.clear();
      if (!frames_.feed(std::span<const uint8_t>(buf_.data(), n), got_)) return error = frames_.error(), false;
      for (auto& msg : got_) {
        if (msg->command() == HostCmd::LOGIN_FAILED) return error = "login refused for " + account, false;
        if (msg->command() == HostCmd::MAP_INFO) return true;
      }
    }
  }

 protected:
  tcp::socket sock_;
  HostFrameReader frames_;
  std::vector<HostMessagePtr> got_;
  std::array<uint8_t, 16384> buf_{};
};

// One welfare client: a chain of request -> reply round trips on the shared io_context while its
// phase runs.
class Client : public Link, public std::enable_shared_from_this<Client> {
 public:
  Client(asio::io_context& io, int8_t replyCmd) : Link(io.get_executor()), replyCmd_(replyCmd) {
    HostMessage req(HostCmd::WELFARE);
    request_ = frameOf(req);
  }
  // Round trips until stop is set; done() counts the chain out.
  void run(std::atomic<bool>& stop, std::atomic<bool>& measuring, std::atomic<int>& running) {
    stop_ = &stop, measuring_ = &measuring, running_ = &running;
    running.fetch_add(1);
    send();
  }
  std::vector<double> samples;  // ms, of this client; read once its chain has ended
  size_t replyBytes = 0;        // payload of the last reply
  bool failed = false;

 private:
  void send() {
    if (stop_->load()) return end();
    sentAt_ = Clock::now();
    asio::async_write(sock_, asio::buffer(request_), [self = shared_from_this()](const asio::error_code& ec, size_t) {
      if (ec) return self->fail();
      self->read();
    });
  }
  void read() {
    sock_.async_read_some(asio::buffer(buf_), [self = shared_from_this()](const asio::error_code& ec, size_t n) {
      if (ec) return self->fail();
      self->got_.clear();
      if (!self->frames_.feed(std::span<const uint8_t>(self->buf_.data(), n), self->got_)) return self->fail();
      for (auto& msg : self->got_) {
        if (msg->command() != self->replyCmd_) continue;  // the server's other news
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - self->sentAt_).count();
        if (self->measuring_->load()) self->samples.push_back(ms);
        self->replyBytes = msg->payload().size();
        return self->send();
      }
      self->read();
    });
  }
  void fail() {
    failed = true;
    end();
  }
  void end() { running_->fetch_sub(1); }

  int8_t replyCmd_;
  std::vector<uint8_t> request_;
  Clock::time_point sentAt_;
  std::atomic<bool>* stop_ = nullptr;
  std::atomic<bool>* measuring_ = nullptr;
  std::atomic<int>* running_ = nullptr;
};

// One hunter: every combat step's worth of time it asks for the drops it was given, then strikes the
// monster beside it with the strongest skill whose cooldown has passed, as a player holding the attack
// key does; it reads everything the server sends (the fight of its whole zone). Its socket and timer
// share a strand, so its handlers never run at once.
class Hunter : public Link, public std::enable_shared_from_this<Hunter> {
 public:
  Hunter(asio::io_context& io, const std::vector<ServerSkill>& skills, int charId, int mobId)
      : Link(asio::make_strand(io)), timer_(sock_.get_executor()), skills_(skills), charId_(charId), mobId_(mobId) {}
  // Hunts from `after` on, until stop is set; running counts it until it has closed its socket.
  void run(Clock::duration after, int stepMs, std::atomic<bool>& stop, std::atomic<int>& running) {
    stop_ = &stop, running_ = &running, stepMs_ = stepMs;
    running.fetch_add(1);
    asio::post(sock_.get_executor(), [self = shared_from_this(), after] {
      self->read();
      self->next_ = Clock::now() + after;
      self->wait();
    });
  }
  size_t attacks = 0, pickups = 0, received = 0;  // read once it has stopped
  bool failed = false;

 private:
  void wait() {
    timer_.expires_at(next_);
    timer_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
      if (ec) return self->end();
      self->tick();
    });
  }
  void tick() {
    if (stop_->load()) return end();
    next_ += std::chrono::milliseconds(stepMs_);
    // A write still under way (the socket's buffer full) lets this turn pass, as a client would lag.
    if (!writing_) {
      out_.clear();
      for (int item : drops_) {
        HostMessage m(HostCmd::PICK_ITEM);
        m.writer().writeShort(item);
        HostFrame::encode(m.command(), m.payload(), out_);
        ++pickups;
      }
      drops_.clear();
      const int64_t nowMs =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
      const int best = BenchHunters::strike(skills_, readyAtMs_, nowMs);
      if (best >= 0) {
        HostMessage m(HostCmd::ATTACK);
        m.writer().writeByte(skills_[static_cast<size_t>(best)].templateId);
        m.writer().writeByte(0);  // a monster
        m.writer().writeInt(mobId_);
        HostFrame::encode(m.command(), m.payload(), out_);
        ++attacks;
      }
      if (!out_.empty()) {
        writing_ = true;
        asio::async_write(sock_, asio::buffer(out_), [self = shared_from_this()](const asio::error_code& ec, size_t) {
          self->writing_ = false;
          if (ec && !self->stop_->load()) self->failed = true;
        });
      }
    }
    wait();
  }
  void read() {
    sock_.async_read_some(asio::buffer(buf_), [self = shared_from_this()](const asio::error_code& ec, size_t n) {
      if (self->ended_) return;  // what came after it stopped is not counted
      if (ec) {
        if (!self->stop_->load()) self->failed = true;
        return;
      }
      self->got_.clear();
      if (!self->frames_.feed(std::span<const uint8_t>(self->buf_.data(), n), self->got_)) {
        self->failed = true;
        return;
      }
      for (auto& msg : self->got_) {
        ++self->received;
        if (msg->command() != HostCmd::ITEM_DROPPED) continue;
        // A ground item record: s16 id, s16 template, s16 x, s16 y, s32 owner.
        HostReader& r = msg->reader();
        const int id = r.readShort();
        r.skip(6);
        if (r.readInt() == self->charId_) self->drops_.push_back(id);
      }
      self->read();
    });
  }
  void end() {
    if (ended_) return;
    ended_ = true;
    asio::error_code ignored;
    sock_.close(ignored);
    running_->fetch_sub(1);
  }

  asio::steady_timer timer_;
  const std::vector<ServerSkill>& skills_;
  int charId_, mobId_;
  int stepMs_ = 100;
  std::vector<int64_t> readyAtMs_;
  std::vector<int> drops_;
  std::vector<uint8_t> out_;  // the frames of this turn
  bool writing_ = false, ended_ = false;
  Clock::time_point next_;
  std::atomic<bool>* stop_ = nullptr;
  std::atomic<int>* running_ = nullptr;
};

struct Figures {
  std::vector<double> ms;
  size_t replyBytes = 0;
  double seconds = 0;
  bool failed = false;
};

// All clients at once for warm-up + seconds; the samples of the measured part are added to out.
// marked(true) and marked(false) run as the measured part begins and ends.
void phase(std::vector<std::shared_ptr<Client>>& clients, double seconds, Figures& out,
           const std::function<void(bool)>& marked = {}) {
  std::atomic<bool> stop{false}, measuring{false};
  std::atomic<int> running{0};
  for (auto& c : clients) c->samples.clear();
  for (auto& c : clients) c->run(stop, measuring, running);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // warm-up
  if (marked) marked(true);
  measuring = true;
  auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  measuring = false;
  if (marked) marked(false);
  out.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
  stop = true;
  for (int i = 0; i < 5000 && running.load() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (running.load() > 0) out.failed = true;
  for (auto& c : clients) {
    out.ms.insert(out.ms.end(), c->samples.begin(), c->samples.end());
    out.replyBytes = std::max(out.replyBytes, c->replyBytes);
    out.failed = out.failed || c->failed;
  }
}

// What the hunters did and what the server's combat steps took while the welfare round trips of a
// fight were measured.
struct FightFigures {
  std::vector<double> stepMs, stepCpuMs;  // wall time of each step, and its thread's CPU time
  size_t attacks = 0, pickups = 0, received = 0;
  double seconds = 0;  // that the hunters hunted, warm-up included
  bool failed = false;
};

// The hunters log in, hunt (their turns spread over one combat step), and the welfare clients play
// their round trips meanwhile; then the hunters leave, so the quiet phases stay quiet.
void fightPhase(GameServer& server, asio::io_context& huntIo, std::vector<std::shared_ptr<Client>>& clients,
                int hunterCount, const std::string& password, double seconds, Figures& out, FightFigures& fight,
                std::string& error) {
  const std::vector<ServerSkill>& skills = server.world().content().skills;
  std::vector<BenchHunters::Spot> spots = BenchHunters::spots(server.world().content());
  std::vector<std::shared_ptr<Hunter>> hunters;
  for (int i = 0; i < hunterCount; ++i) {
    const BenchHunters::Spot& spot = spots[static_cast<size_t>(i) % spots.size()];
    auto h = std::make_shared<Hunter>(huntIo, skills, kHunterCharIds + i, spot.mobId);
    if (!h->connect(server.port(), error) || !h->login(hunterName(i), password, error)) {
      error = "hunter " + std::to_string(i) + ": " + error;
      fight.failed = true;
      return;
    }
    hunters.push_back(std::move(h));
  }
  const int stepMs = static_cast<int>(server.options().combatStepMs);
  std::atomic<bool> stop{false};
  std::atomic<int> running{0};
  const auto began = Clock::now();
  for (int i = 0; i < hunterCount; ++i)
    hunters[static_cast<size_t>(i)]->run(std::chrono::microseconds(int64_t{stepMs} * 1000 * i / hunterCount), stepMs,
                                         stop, running);
  // The monsters notice the hunters and the drops start to come before anything is measured.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  phase(clients, seconds, out, [&](bool begins) {
    std::vector<GameServer::StepTime> steps = server.takeCombatStepTimes();
    if (begins) return;
    for (const GameServer::StepTime& t : steps) {
      fight.stepMs.push_back(static_cast<double>(t.wallUs) / 1000.0);
      fight.stepCpuMs.push_back(static_cast<double>(t.cpuUs) / 1000.0);
    }
  });
  stop = true;
  for (int i = 0; i < 5000 && running.load() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  fight.seconds += std::chrono::duration<double>(Clock::now() - began).count();
  if (running.load() > 0) fight.failed = true, error = "a hunter did not stop";
  for (auto& h : hunters) {
    fight.attacks += h->attacks, fight.pickups += h->pickups, fight.received += h->received;
    if (h->failed) fight.failed = true, error = "a hunter's connection failed";
  }
}

// The machine's load average over the last minute, as a text: on a shared machine the wall times of
// the server's threads are mostly their waits for a core.
std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one;
  in >> one;
  return one.empty() ? "unknown" : one;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  int clients = 200, clientThreadsWanted = 0;
  double seconds = 0.75;      // per measured phase; two phases of each kind
  double fightSeconds = 2.0;  // per measured fight: enough combat steps for their p99
  std::string goalsOut, figuresOut;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--clients=", 10) == 0)
      clients = std::clamp(std::atoi(argv[i] + 10), 1, 1000);
    else if (std::strncmp(argv[i], "--client_threads=", 17) == 0)
      clientThreadsWanted = std::clamp(std::atoi(argv[i] + 17), 1, 64);
    else if (std::strncmp(argv[i], "--seconds=", 10) == 0)
      seconds = std::clamp(std::atof(argv[i] + 10), 0.1, 10.0);
    else if (std::strncmp(argv[i], "--fight_seconds=", 16) == 0)
      fightSeconds = std::clamp(std::atof(argv[i] + 16), 0.1, 10.0);
    else if (std::strncmp(argv[i], "--goals_out=", 12) == 0)
      goalsOut = argv[i] + 12;
    else if (std::strncmp(argv[i], "--figures_out=", 14) == 0)
      figuresOut = argv[i] + 14;
    else {
      std::cerr << "usage: torvane_server_bench [--clients=N] [--client_threads=N] [--seconds=S] [--fight_seconds=S] "
                   "[--goals_out=PATH] [--figures_out=PATH]\n";
      return 2;
    }
  }
  // Whatever happens, the run ends.
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::seconds(kWatchdogSeconds));
    std::cerr << "torvane_server_bench: no end after " << kWatchdogSeconds << " s, stopping\n";
    std::_Exit(3);
  }).detach();
  // 400 logins would fill the output, and so would the refused attacks on monsters that have just died
  // (warnings, 200 a step).
  spdlog::set_level(spdlog::level::err);

  std::string error;
  auto content = benchContent(clients, error);
  if (!content) {
    std::cerr << "content: " << error << "\n";
    return 1;
  }
  if (!ServerPassword::init()) {
    std::cerr << "libsodium cannot start\n";
    return 1;
  }
  // A password of this run only, hashed at the fastest strength: the logins are not what is measured.
  const std::string password = "bench-" + std::to_string(std::random_device{}());
  ServerOptions so;
  so.port = 0;
  so.bind = "127.0.0.1";
  so.maxSessions = 2 * static_cast<size_t>(clients) + 10;
  GameServer server(std::move(*content), so);
  server.world().setSettingPasswordHash(ServerPassword::hash(password, ServerPassword::Strength::Minimum));
  if (!server.start(error)) {
    std::cerr << "server: " << error << "\n";
    return 1;
  }

  const int serverThreads = server.threadCount();
  // Enough client threads that the clients are not what limits the rate, on a machine shared with the
  // server's threads.
  const int clientThreads = clientThreadsWanted > 0
                                ? clientThreadsWanted
                                : std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 4, 1, 4);
  asio::io_context io;
  auto work = asio::make_work_guard(io);
  std::vector<std::thread> ioThreads;
  for (int i = 0; i < clientThreads; ++i) ioThreads.emplace_back([&io] { io.run(); });
  // The hunters have threads of their own, as they would have machines of their own: what they read
  // does not queue before the welfare clients' replies.
  asio::io_context huntIo;
  auto huntWork = asio::make_work_guard(huntIo);
  for (int i = 0; i < clientThreads; ++i) ioThreads.emplace_back([&huntIo] { huntIo.run(); });

  int code = 0;
  Figures game, bare, fought;
  FightFigures fight;
  {
    std::vector<std::shared_ptr<Client>> gameClients;
    for (int i = 0; i < clients && code == 0; ++i) {
      auto c = std::make_shared<Client>(io, HostCmd::WELFARE);
      if (!c->connect(server.port(), error) || !c->login(accountName(i), password, error)) {
        std::cerr << "client " << i << ": " << error << "\n";
        code = 1;
      }
      gameClients.push_back(std::move(c));
    }
    if (code == 0) {
      // The size of the server's reply, for the echo server's canned one.
      Figures probe;
      std::vector<std::shared_ptr<Client>> one{gameClients[0]};
      phase(one, 0.1, probe);
      std::vector<uint8_t> payload(probe.replyBytes, 0x5A);
      std::vector<uint8_t> replyFrame;
      HostFrame::encode(HostCmd::WELFARE, payload, replyFrame);
      EchoServer echo(std::move(replyFrame), serverThreads);
      std::vector<std::shared_ptr<Client>> bareClients;
      for (int i = 0; i < clients && code == 0; ++i) {
        auto c = std::make_shared<Client>(io, HostCmd::WELFARE);
        if (!c->connect(echo.port(), error)) {
          std::cerr << "echo client " << i << ": " << error << "\n";
          code = 1;
        }
        bareClients.push_back(std::move(c));
      }
      // Alternating, so a change in the machine's load falls on all alike.
      for (int round = 0; round < 2 && code == 0; ++round) {
        phase(gameClients, seconds, game);
        phase(bareClients, seconds, bare);
        fightPhase(server, huntIo, gameClients, clients, password, fightSeconds, fought, fight, error);
        if (fight.failed) {
          std::cerr << "fight: " << error << "\n";
          code = 1;
        }
      }
      for (auto& c : bareClients) c.reset();
    }
  }
  work.reset();
  huntWork.reset();
  io.stop();
  huntIo.stop();
  for (auto& t : ioThreads) t.join();
  server.stop();

  if (game.failed || bare.failed || fought.failed || game.ms.empty() || bare.ms.empty() || fought.ms.empty()) {
    std::cerr << "a client failed or measured nothing\n";
    code = 1;
  }
  if (code == 0 && (fight.stepMs.empty() || fight.attacks == 0)) {
    std::cerr << "the fight measured no combat step or made no attack\n";
    code = 1;
  }
  if (code != 0) return code;

  const double gp50 = percentile(game.ms, 0.5), gp99 = percentile(game.ms, 0.99);
  const double bp50 = percentile(bare.ms, 0.5), bp99 = percentile(bare.ms, 0.99);
  std::ostringstream table;
  table << "| Round trip on 127.0.0.1, " << clients << " clients at once, " << serverThreads << " server threads, "
        << clientThreads << " client threads | Reply payload | p50 | p99 | Round trips / s |\n|---|---|---|---|---|\n";
  table << "| Game server: welfare request (103) → welfare data, logged in | " << game.replyBytes << " B | "
        << fixed(gp50, 3) << " ms | " << fixed(gp99, 3) << " ms | " << fixed(game.ms.size() / game.seconds, 0)
        << " |\n";
  table << "| Bare ping-pong: the same frames, an echo server with a canned reply | " << bare.replyBytes << " B | "
        << fixed(bp50, 3) << " ms | " << fixed(bp99, 3) << " ms | " << fixed(bare.ms.size() / bare.seconds, 0)
        << " |\n";
  const double fp50 = percentile(fought.ms, 0.5), fp99 = percentile(fought.ms, 0.99);
  table << "| Game server during the fight: the same requests while " << clients << " other clients hunt | "
        << fought.replyBytes << " B | " << fixed(fp50, 3) << " ms | " << fixed(fp99, 3) << " ms | "
        << fixed(fought.ms.size() / fought.seconds, 0) << " |\n";
  const double tickMs = static_cast<double>(so.combatStepMs);
  const double sp50 = percentile(fight.stepMs, 0.5), sp99 = percentile(fight.stepMs, 0.99);
  const double spMax = *std::max_element(fight.stepMs.begin(), fight.stepMs.end());
  const double cp50 = percentile(fight.stepCpuMs, 0.5), cp99 = percentile(fight.stepCpuMs, 0.99);
  table << "\n| The fight: " << clients << " hunters over TCP, tick " << fixed(tickMs, 0)
        << " ms | Combat steps | p50 | p99 | max | Attacks / s | Pick-ups / s | Messages read / s |\n"
        << "|---|---|---|---|---|---|---|---|\n"
        << "| The server's combat step (world step and delivery), measured in the server | " << fight.stepMs.size()
        << " | " << fixed(sp50, 3) << " ms | " << fixed(sp99, 3) << " ms | " << fixed(spMax, 3) << " ms | "
        << fixed(fight.attacks / fight.seconds, 0) << " | " << fixed(fight.pickups / fight.seconds, 0) << " | "
        << fixed(fight.received / fight.seconds, 0) << " |\n"
        << "| The same steps, CPU time of the server's thread | " << fight.stepCpuMs.size() << " | " << fixed(cp50, 3)
        << " ms | " << fixed(cp99, 3) << " ms | " << fixed(percentile(fight.stepCpuMs, 1.0), 3) << " ms | | | |\n";
  const double factor = gp99 / bp99;
  const double fightFactor = fp99 / gp99;
  std::ostringstream goals;
  goals << "| Server round trip, " << clients << " clients, p99 / bare ping-pong p99 | ≤ " << fixed(kGoalFactor, 0)
        << " | " << fixed(gp99, 3) << " ms / " << fixed(bp99, 3) << " ms = " << fixed(factor, 1) << " | "
        << (factor <= kGoalFactor ? "met" : "MISSED") << " |\n";
  goals << "| Server combat step over TCP, " << clients << " clients hunting (attacks, drops, monsters' hits): p99 | ≤ "
        << fixed(kStepShareOfTick * 100, 0) << " % of the " << fixed(tickMs, 0) << " ms tick | " << fixed(sp99, 3)
        << " ms = " << fixed(sp99 / tickMs * 100, 2) << " % (" << fight.stepMs.size() << " steps, max "
        << fixed(spMax, 3) << " ms; CPU time p99 " << fixed(cp99, 3) << " ms; load " << loadAverage() << ") | "
        << (sp99 <= kStepShareOfTick * tickMs ? "met" : "MISSED") << " |\n";
  goals << "| Welfare round trip during the fight, p99 / quiet p99, " << clients << " clients each | ≤ "
        << fixed(kFightFactor, 0) << " | " << fixed(fp99, 3) << " ms / " << fixed(gp99, 3)
        << " ms = " << fixed(fightFactor, 2) << " | " << (fightFactor <= kFightFactor ? "met" : "MISSED") << " |\n";
  std::cout << table.str() << "\n" << goals.str() << std::flush;
  // The goal rows and the table of figures, for bench.sh to put together.
  if (!goalsOut.empty()) std::ofstream(goalsOut) << goals.str();
  if (!figuresOut.empty()) std::ofstream(figuresOut) << table.str();
  return 0;
}
