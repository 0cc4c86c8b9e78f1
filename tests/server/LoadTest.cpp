// Load: 200 scripted protocol clients on loopback, each with its own account, log in and then ask for
// welfare data, news and their zone's map for a bounded time. Every client must be served and none dropped; the
// figures are printed.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <latch>
#include <thread>

#include "ServerTestSupport.h"
#include "host/net/HostWriter.h"

using namespace ServerTest;

namespace {

// Runs ten threads of blocking clients against one server started in the test, then checks the
// totals they gathered. Each thread logs its own twenty clients in and takes them in turn, one
// request and its answer at a time, until a deadline shared by all threads. Counters are atomics
// and each thread writes only its own slot of the result vectors, so no lock is needed. Two
// latches keep the connections open while sessions are counted, and the merging starts after the
// join.
constexpr int kClients = 200;
// Has to divide kClients evenly, as each thread takes kClients / kThreads clients: 200 / 10 gives
// 20, while 3 threads would take 66 each and leave 2 accounts unused.
constexpr int kThreads = 10;
constexpr auto kPlayFor = std::chrono::seconds(3);

// Account names must match the "load" + id that the threads log in with; character ids run from
// 5000 to 5199.
std::string accounts() {
  std::string s = R"({"accounts": [)";
  for (int i = 0; i < kClients; ++i) {
    if (i) s += ",";
    s += R"({"name": "load)" + std::to_string(i) + R"(", "character": {"charId": )" + std::to_string(5000 + i) +
         R"(, "name": "Khách )" + std::to_string(i) + R"(", "map": 1, "x": 600, "y": 312}})";
  }
  return s + "]}";
}

// A blocking protocol client: frames out, frames in, every read bounded by the socket's timeout.
class LoadClient {
 public:
  bool connect(uint16_t port) {
    asio::error_code ec;
    socket_.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
    if (ec) return false;
    timeval tv{5, 0};
    ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return true;
  }
  bool send(const HostMessage& m) {
    asio::error_code ec;
    asio::write(socket_, asio::buffer(HostFrame::encode(m)), ec);
    return !ec;
  }
  // Reads until a frame with cmd arrives; false when the server hangs up or stays silent.
  bool waitFor(int8_t cmd) {
    for (;;) {
      // One read can bring several frames, so those left from an earlier wait are searched before
      // the socket is read again.
      for (size_t i = 0; i < got_.size(); ++i)
        if (got_[i]->command() == cmd) {
          // Drops the match and all before it but keeps what came after: a match at index 1 of 4
          // leaves 2 frames for the next wait.
          got_.erase(got_.begin(), got_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
          return true;
        }
      // Frames that did not match are gone for good, so waits have to follow the order in which
      // the server answers.
      got_.clear();
      asio::error_code ec;
      size_t n = socket_.read_some(asio::buffer(buf_), ec);
      if (ec || !frames_.feed(std::span<const uint8_t>(buf_.data(), n), got_)) return false;
    }
  }

 private:
  // Declared before socket_, which is built from it and must be destroyed first.
  asio::io_context io_;
  asio::ip::tcp::socket socket_{io_};
  HostFrameReader frames_;
  std::vector<HostMessagePtr> got_;
  std::array<uint8_t, 16 * 1024> buf_{};
};

}  // namespace

TEST(Load, TwoHundredScriptedClientsAreAllServedAndNoneIsDropped) {
  ServerOptions o = testOptions();
  o.threads = 4;
  TestServer ts(content({{"accounts.json", accounts()}}), o);

  std::atomic<int> loggedIn{0}, served{0}, dropped{0};
  std::atomic<long> requests{0};
  std::atomic<size_t> sessionsAtEnd{0};
  // Both latches are single-use: played opens when every thread has finished its script, counted
  // once the session count is stored.
  std::latch played(kThreads), counted(1);
  std::vector<std::vector<double>> latencies(kThreads);
  std::vector<std::vector<int>> perClient(kThreads);
  auto start = std::chrono::steady_clock::now();
  // Set before the logins, so slow logins shorten the play; the total time stays bounded.
  auto deadline = start + kPlayFor;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const int per = kClients / kThreads;
      // Built at full size because an io_context can be neither copied nor moved, so the vector
      // could not grow.
      std::vector<LoadClient> clients(per);
      std::vector<int> answered(per, 0);
      std::vector<bool> alive(per, false);
      for (int k = 0; k < per; ++k) {
        // Gives the threads separate ranges: thread 3, client 5 is account load65.
        const int id = t * per + k;
        // The map information is taken as proof of the login. A client failing here is missing
        // from loggedIn and served but is not counted as dropped.
        alive[k] = clients[k].connect(ts.port()) && clients[k].send(*loginMessage("load" + std::to_string(id))) &&
                   clients[k].waitFor(HostCmd::MAP_INFO);
        if (alive[k]) ++loggedIn;
      }
      // The script, round after round: welfare, news, the zone; each answer awaited before the next.
      for (int round = 0; std::chrono::steady_clock::now() < deadline; ++round) {
        for (int k = 0; k < per; ++k) {
          if (!alive[k]) continue;
          auto t0 = std::chrono::steady_clock::now();
          bool ok = false;
          switch (round % 3) {
            case 0:
              ok = clients[k].send(HostMessage(HostCmd::WELFARE)) && clients[k].waitFor(HostCmd::WELFARE);
              break;
            case 1:
              ok = clients[k].send(HostMessage(HostCmd::NEWS)) && clients[k].waitFor(HostCmd::NEWS);
              break;
            default: {
              // Into the zone it stands in: answered with the map information.
              HostMessage m(HostCmd::CHANGE_ZONE);
              m.writer().writeByte(0);
              ok = clients[k].send(m) && clients[k].waitFor(HostCmd::MAP_INFO);
              break;
            }
          }
          ++requests;
          // A failed request retires its client, so each client is dropped at most once; the
          // request is counted but adds no answer and no latency.
          if (!ok) {
            alive[k] = false;
            ++dropped;
            continue;
          }
          ++answered[k];
          latencies[t].push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
      }
      for (int k = 0; k < per; ++k)
        if (alive[k] && answered[k] > 0) ++served;
      perClient[t] = answered;
      // Every client is still connected while the server's sessions are counted.
      played.count_down();
      if (t == 0) {
        played.wait();
        sessionsAtEnd = ts.server->sessionCount();
        counted.count_down();
      }
      // Returning earlier would destroy this thread's clients and close their sockets before the
      // sessions are counted.
      counted.wait();
    });
  }
  for (auto& th : threads) th.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  int fewest = INT32_MAX;
  for (auto& v : perClient)
    for (int n : v) fewest = std::min(fewest, n);
  // Takes the entry at the rank rounded down: of 1000 sorted latencies the median is index 499
  // (499.5) and the 99th percentile index 989 (989.01).
  auto pct = [&](double p) {
    return all.empty() ? 0.0 : all[static_cast<size_t>(p * static_cast<double>(all.size() - 1))];
  };
  std::printf(
      "load: %d clients, %d logged in, %d served, %d dropped; %zu answers to %ld requests in %.2f s "
      "(%.0f a second); fewest answers for one client %d; latency median %.2f ms, 99th %.2f ms, max %.2f ms\n",
      kClients, loggedIn.load(), served.load(), dropped.load(), all.size(), requests.load(), seconds,
      static_cast<double>(all.size()) / seconds, fewest, pct(0.5), pct(0.99), all.empty() ? 0.0 : all.back());

  EXPECT_EQ(loggedIn.load(), kClients);
  EXPECT_EQ(served.load(), kClients);
  EXPECT_EQ(dropped.load(), 0);
  EXPECT_EQ(sessionsAtEnd.load(), static_cast<size_t>(kClients)) << "every session still open at the end";
  EXPECT_LT(seconds, 10.0);
}
