// Faults of the game connection against fake servers on loopback: one that accepts and never answers
// is found stalled within the bound on the host clock, and a flood fills the inbound queue only to its
// bounds while the frame loop keeps running and dispatches a bounded number of messages per frame.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/net/HostCommandCodes.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostFrame.h"
#include "host/net/HostTcpConnection.h"
#include "host/util/HostClock.h"
#include "tests/support/TestHost.h"

namespace {

// A server on a free loopback port that accepts one client. It reads and drops what the client
// sends; after each read it writes answer(readsSoFar) when that is not empty, and with flood set it
// writes that frame stream over and over until the client is gone.
class FakeServer {
 public:
  std::function<std::vector<uint8_t>(int reads)> answer;
  std::vector<uint8_t> flood;

  FakeServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      ADD_FAILURE() << "no loopback listener";
    port_ = ntohs(a.sin_port);
  }
  ~FakeServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (client_ >= 0) ::close(client_);
    ::close(listener_);
  }
  // Call after setting answer / flood.
  void start() {
    thread_ = std::thread([this] { run(); });
  }
  uint16_t port() const { return port_; }
  int reads() const { return reads_.load(); }

 private:
  // Waits for fd to be ready, in slices, so that the destructor's stop flag is seen.
  bool ready(int fd, short events) {
    pollfd p{fd, events, 0};
    while (!stop_) {
      if (::poll(&p, 1, 5) > 0) return true;
    }
    return false;
  }
  void run() {
    if (!ready(listener_, POLLIN)) return;
    client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client_ < 0) return;
    std::vector<uint8_t> buf(64 * 1024);
    while (!stop_) {
      if (!flood.empty()) {
        pollfd p{client_, POLLOUT, 0};
        if (::poll(&p, 1, 5) <= 0) continue;
        if (::send(client_, flood.data(), flood.size(), MSG_NOSIGNAL) < 0) return;  // the client hung up
        continue;
      }
      if (!ready(client_, POLLIN)) return;
      ssize_t n = ::recv(client_, buf.data(), buf.size(), 0);
      if (n <= 0) return;
      int r = ++reads_;
      if (answer) {
        std::vector<uint8_t> out = answer(r);
        if (!out.empty()) ::send(client_, out.data(), out.size(), MSG_NOSIGNAL);
      }
    }
  }

  int listener_ = -1, client_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> reads_{0};
  std::thread thread_;
};

// Polls cond (which runs the connection's update) until it holds; a bound in real time for threads
// that work in real time, never a wait for the game's time.
bool waitUntil(const std::function<bool()>& cond) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    if (cond()) return true;
    std::this_thread::yield();
  }
  return cond();
}

constexpr int8_t kRequest = HostCmd::WELFARE;     // any request that is answered
constexpr int8_t kMovement = HostCmd::CHAR_MOVE;  // answered with nothing
constexpr int8_t kInfo = HostCmd::INFO;

class StalledServer : public ::testing::Test {
 protected:
  void SetUp() override { clock = &HostClock::useVirtual(); }
  void TearDown() override { HostClock::use(nullptr); }
  void connect(HostTcpConnection& c, FakeServer& s) {
    c.onLost = [this](const std::string& reason) { lost.push_back(reason); };
    c.connect("127.0.0.1", s.port());
    ASSERT_TRUE(waitUntil([&] {
      c.update();
      return c.isConnected();
    }));
  }
  bool waitForLoss(HostTcpConnection& c) {
    return waitUntil([&] {
      c.update();
      return !lost.empty();
    });
  }
  HostVirtualClock* clock = nullptr;
  std::vector<std::string> lost;
};

}  // namespace

TEST_F(StalledServer, ServerThatNeverAnswersIsLostOnceARequestWaitsOutTheBound) {
  FakeServer s;  // accepts, reads, never writes
  s.start();
  HostTcpOptions o;
  o.autoReconnect = true;
  HostTcpConnection c(o);
  connect(c, s);
  ASSERT_TRUE(c.send(HostMessage(kRequest)));
  EXPECT_EQ(c.awaitingSinceMs(), clock->nowMillis());
  ASSERT_TRUE(waitUntil([&] { return s.reads() >= 1; })) << "the request reached the server";

  clock->advance(o.stallTimeoutMs - 1);
  c.update();
  EXPECT_TRUE(c.isConnected());
  EXPECT_TRUE(lost.empty());

  clock->advance(1);
  ASSERT_TRUE(waitForLoss(c));
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_NE(lost[0].find("has not answered"), std::string::npos) << lost[0];
  EXPECT_EQ(c.state(), HostTcpConnection::State::Lost);
  EXPECT_GT(c.nextAttemptAtMs(), clock->nowMillis()) << "the reconnection is planned with its backoff";
}

TEST_F(StalledServer, QuietServerStaysWhileOnlyUnansweredRequestsWereSent) {
  FakeServer s;
  s.start();
  HostTcpConnection c;
  connect(c, s);
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(c.send(HostMessage(kMovement, {0, 10, 0, 20})));
    clock->advance(60'000);
    c.update();
  }
  EXPECT_EQ(c.awaitingSinceMs(), 0);
  EXPECT_TRUE(c.isConnected());
  EXPECT_TRUE(lost.empty());
}

TEST_F(StalledServer, AnyByteEndsTheWaitAndALaterUnansweredRequestStartsItsOwn) {
  FakeServer s;
  s.answer = [](int reads) {
    // Only the first request is answered.
    return reads == 1 ? HostFrame::encode(HostMessage(kInfo, {0, 2, 'o', 'k'})) : std::vector<uint8_t>{};
  };
  s.start();
  HostTcpConnection c;
  connect(c, s);
  ASSERT_TRUE(c.send(HostMessage(kRequest)));
  ASSERT_TRUE(waitUntil([] { return HostDispatcher::pendingCount() == 1; })) << "the answer was read";

  // The second request goes before any update saw the answer: its wait begins when it is sent.
  clock->advance(10'000);
  ASSERT_TRUE(c.send(HostMessage(kRequest)));
  EXPECT_EQ(c.awaitingSinceMs(), clock->nowMillis());
  clock->advance(HostTcpOptions{}.stallTimeoutMs - 1);
  c.update();
  EXPECT_TRUE(lost.empty()) << "10 s after the answer, the second request has waited less than the bound";
  clock->advance(1);
  ASSERT_TRUE(waitForLoss(c));
  EXPECT_NE(lost[0].find("has not answered"), std::string::npos) << lost[0];
}

TEST(InboundQueue, BoundedInMessagesAndBytesAndADispatchInPayloadBytes) {
  HostDispatcher::clearPending();
  HostDispatcher::maxPendingMessages = 3;
  HostDispatcher::maxPendingBytes = 1000;
  int ran = 0;
  HostDispatcher::registerHandler(9, [&](HostMessage&) { ++ran; });
  EXPECT_TRUE(HostDispatcher::enqueue(std::make_unique<HostMessage>(9, std::vector<uint8_t>(400))));
  EXPECT_TRUE(HostDispatcher::enqueue(std::make_unique<HostMessage>(9, std::vector<uint8_t>(400))));
  EXPECT_FALSE(HostDispatcher::enqueue(std::make_unique<HostMessage>(9, std::vector<uint8_t>(201))))
      << "over the bytes";
  EXPECT_TRUE(HostDispatcher::enqueue(std::make_unique<HostMessage>(9, std::vector<uint8_t>(200))));
  EXPECT_FALSE(HostDispatcher::enqueue(std::make_unique<HostMessage>(9))) << "over the count";
  EXPECT_EQ(HostDispatcher::pendingCount(), 3u);
  EXPECT_EQ(HostDispatcher::pendingBytes(), 1000u);

  EXPECT_EQ(HostDispatcher::dispatchPending(64, 500), 2) << "400 + 400 reach the 500 bytes of one dispatch";
  EXPECT_EQ(HostDispatcher::pendingBytes(), 200u);
  EXPECT_TRUE(HostDispatcher::enqueue(std::make_unique<HostMessage>(9, std::vector<uint8_t>(800))));
  EXPECT_EQ(HostDispatcher::dispatchPending(64, 500), 2) << "a message over the budget still goes";
  EXPECT_EQ(HostDispatcher::pendingBytes(), 0u);
  EXPECT_EQ(ran, 4);
}

// A server flooding small and large messages while a screen holds messages back: the frames go on, the
// reader fills the queue only to its bounds and the connection ends as lost; then the backlog goes out
// at most a frame's share per frame. (Held back, the flood outruns the frames on any machine; with
// dispatching on, whether it does depends on their speeds.)
TEST(InboundFlood, FloodEndsTheConnectionWhileFramesKeepRunningWithBoundedDispatch) {
  struct Case {
    const char* what;
    size_t payload;  // bytes per flooded message
  } cases[] = {{"many small messages", 3}, {"large messages", 100'000}};
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.what);
    TestHost host;
    HostCanvas::maxMessagesPerFrame = 4;
    HostDispatcher::maxPendingMessages = 2000;
    HostDispatcher::maxPendingBytes = 2u << 20;
    HostDispatcher::clearPending();
    int ran = 0;
    size_t bytes = 0;
    HostDispatcher::registerHandler(kInfo, [&](HostMessage& m) { ++ran, bytes += m.payload().size(); });

    FakeServer s;
    for (int i = 0; i < 64; ++i) HostFrame::encode(kInfo, std::vector<uint8_t>(cs.payload, 'x'), s.flood);
    s.start();
    HostTcpConnection c;
    std::string why;
    c.onLost = [&](const std::string& reason) { why = reason; };
    c.connect("127.0.0.1", s.port());

    size_t mostPending = 0, mostBytes = 0, mostBytesPerFrame = 0;
    int mostPerFrame = 0;
    auto frame = [&] {
      int before = ran;
      size_t bytesBefore = bytes;
      c.update();
      host.frame();
      mostPerFrame = std::max(mostPerFrame, ran - before);
      mostBytesPerFrame = std::max(mostBytesPerFrame, bytes - bytesBefore);
      mostPending = std::max(mostPending, HostDispatcher::pendingCount());
      mostBytes = std::max(mostBytes, HostDispatcher::pendingBytes());
    };
    HostDispatcher::readingPaused = true;
    const int tick = HostCanvas::frameTick;
    ASSERT_TRUE(waitUntil([&] {
      frame();
      return !why.empty();
    })) << "the flood never ended the connection";
    EXPECT_NE(why.find("inbound queue full"), std::string::npos) << why;
    EXPECT_GT(HostCanvas::frameTick, tick) << "frames ran during the flood";
    EXPECT_LE(mostPending, HostDispatcher::maxPendingMessages);
    EXPECT_LE(mostBytes, HostDispatcher::maxPendingBytes);
    EXPECT_EQ(ran, 0);

    // What was received before the loss is still dispatched, a bounded share per frame.
    HostDispatcher::readingPaused = false;
    const size_t backlog = HostDispatcher::pendingCount();
    for (int i = 0; i < 100; ++i) frame();
    EXPECT_LE(mostPerFrame, 4);
    EXPECT_LT(mostBytesPerFrame, HostCanvas::maxMessageBytesPerFrame + cs.payload);
    EXPECT_EQ(static_cast<size_t>(ran), std::min<size_t>(backlog, 400)) << "a frame takes its full share";
    EXPECT_FALSE(c.isConnected());
    HostDispatcher::unregisterAll();
  }
}
