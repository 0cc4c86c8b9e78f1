// ServerRoundTripBench: welfare request -> welfare data round trips of 200 logged-in clients against
// the dev game server on loopback, beside a bare TCP ping-pong of the same sizes against a tiny echo
// server in the same run (same framing, same thread count, a canned reply), so the figure says what
// the server adds over the network stack. Bounded in time, loopback only; it stops by itself.
//
// torvane_server_bench [--clients=N] [--client_threads=N] [--seconds=S] [--goals_out=PATH] [--figures_out=PATH]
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

#include "host/net/HostFrame.h"
#include "host/net/HostMessage.h"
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

constexpr double kGoalFactor = 20;  // server p99 at most this many bare ping-pong p99s
constexpr int kWatchdogSeconds = 60;

// [SECTION] Content: the dev server's files, with the accounts of the run.

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string accountName(int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "bench%03d", i);
  return buf;
}

std::optional<ServerContent> benchContent(int clients, std::string& error) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(TORVANE_SERVER_CONTENT_DIR))
    if (e.path().extension() == ".json") files[e.path().filename().string()] = readFile(e.path());
  nlohmann::json accounts = nlohmann::json::array();
  for (int i = 0; i < clients; ++i)
    accounts.push_back({{"name", accountName(i)},
                        {"character", {{"charId", 50001 + i}, {"name", "Thử " + std::to_string(i)}, {"level", 10}}}});
  files["accounts.json"] = nlohmann::json{{"accounts", accounts}}.dump();
  return ServerContent::fromTexts(files, error);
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

// One client connection: logged in (for the game server) with blocking calls, then a chain of
// request -> reply round trips on the shared io_context while its phase runs.
class Client : public std::enable_shared_from_this<Client> {
 public:
  Client(asio::io_context& io, int8_t replyCmd) : sock_(io), replyCmd_(replyCmd) {
    HostMessage req(HostCmd::WELFARE);
    request_ = frameOf(req);
  }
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

  tcp::socket sock_;
  int8_t replyCmd_;
  std::vector<uint8_t> request_;
  HostFrameReader frames_;
  std::vector<HostMessagePtr> got_;
  std::array<uint8_t, 16384> buf_{};
  Clock::time_point sentAt_;
  std::atomic<bool>* stop_ = nullptr;
  std::atomic<bool>* measuring_ = nullptr;
  std::atomic<int>* running_ = nullptr;
};

struct Figures {
  std::vector<double> ms;
  size_t replyBytes = 0;
  double seconds = 0;
  bool failed = false;
};

// All clients at once for warm-up + seconds; the samples of the measured part are added to out.
void phase(std::vector<std::shared_ptr<Client>>& clients, double seconds, Figures& out) {
  std::atomic<bool> stop{false}, measuring{false};
  std::atomic<int> running{0};
  for (auto& c : clients) c->samples.clear();
  for (auto& c : clients) c->run(stop, measuring, running);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // warm-up
  measuring = true;
  auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  measuring = false;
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
  double seconds = 0.75;  // per measured phase; two phases of each kind
  std::string goalsOut, figuresOut;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--clients=", 10) == 0)
      clients = std::clamp(std::atoi(argv[i] + 10), 1, 1000);
    else if (std::strncmp(argv[i], "--client_threads=", 17) == 0)
      clientThreadsWanted = std::clamp(std::atoi(argv[i] + 17), 1, 64);
    else if (std::strncmp(argv[i], "--seconds=", 10) == 0)
      seconds = std::clamp(std::atof(argv[i] + 10), 0.1, 10.0);
    else if (std::strncmp(argv[i], "--goals_out=", 12) == 0)
      goalsOut = argv[i] + 12;
    else if (std::strncmp(argv[i], "--figures_out=", 14) == 0)
      figuresOut = argv[i] + 14;
    else {
      std::cerr << "usage: torvane_server_bench [--clients=N] [--client_threads=N] [--seconds=S] [--goals_out=PATH] "
                   "[--figures_out=PATH]\n";
      return 2;
    }
  }
  // Whatever happens, the run ends.
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::seconds(kWatchdogSeconds));
    std::cerr << "torvane_server_bench: no end after " << kWatchdogSeconds << " s, stopping\n";
    std::_Exit(3);
  }).detach();
  spdlog::set_level(spdlog::level::warn);  // 200 logins would fill the output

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
  so.maxSessions = static_cast<size_t>(clients) + 10;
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

  int code = 0;
  Figures game, bare;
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
      // Alternating, so a change in the machine's load falls on both alike.
      for (int round = 0; round < 2 && code == 0; ++round) {
        phase(gameClients, seconds, game);
        phase(bareClients, seconds, bare);
      }
      for (auto& c : bareClients) c.reset();
    }
  }
  work.reset();
  io.stop();
  for (auto& t : ioThreads) t.join();
  server.stop();

  if (game.failed || bare.failed || game.ms.empty() || bare.ms.empty()) {
    std::cerr << "a client failed or measured nothing\n";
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
  const double factor = gp99 / bp99;
  std::ostringstream goals;
  goals << "| Server round trip, " << clients << " clients, p99 / bare ping-pong p99 | ≤ " << fixed(kGoalFactor, 0)
        << " | " << fixed(gp99, 3) << " ms / " << fixed(bp99, 3) << " ms = " << fixed(factor, 1) << " | "
        << (factor <= kGoalFactor ? "met" : "MISSED") << " |\n";
  std::cout << table.str() << "\n" << goals.str() << std::flush;
  // The goal rows and the table of figures, for bench.sh to put together.
  if (!goalsOut.empty()) std::ofstream(goalsOut) << goals.str();
  if (!figuresOut.empty()) std::ofstream(figuresOut) << table.str();
  return 0;
}
