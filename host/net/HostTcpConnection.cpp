// TCP connection to the game server on a network thread of its own (Asio).
#include "host/net/HostTcpConnection.h"

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <chrono>

#include "host/net/HostDispatcher.h"
#include "host/net/HostFrame.h"
#include "host/util/HostClock.h"
#include "host/util/HostLog.h"

using asio::ip::tcp;

struct HostTcpConnection::Impl {
  struct Event {
    bool connected;
    std::string reason;
  };

  explicit Impl(std::atomic<State>& s) : state(s) {}

  // --- network thread only ---
  void attempt(const std::string& host, uint16_t port, int64_t timeoutMs);
  void shutdown();
  void fail(uint64_t g, const std::string& reason);
  void readNext(uint64_t g);
  void writeNext(uint64_t g);

  std::atomic<State>& state;
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  std::thread thread;
  tcp::socket socket{io};
  tcp::resolver resolver{io};
  asio::steady_timer connectTimer{io};
  HostFrameReader frames;
  std::array<uint8_t, 16 * 1024> readBuf{};
  std::vector<HostMessagePtr> received;
  uint64_t gen = 0;                  // the attempt in progress; handlers of an older one do nothing
  std::atomic<uint64_t> bytesIn{0};  // bytes received on every connection so far; read by the stall check

  // --- shared, under m ---
  mutable std::mutex m;
  std::deque<std::vector<uint8_t>> queue;  // encoded frames; the front is being written while writing
  size_t queuedBytes = 0;
  bool writing = false;
  std::string host;
  uint16_t port = 0;
  std::string lostReason;
  std::vector<Event> events;
};

void HostTcpConnection::Impl::shutdown() {
  ++gen;
  asio::error_code ignored;
  resolver.cancel();
  connectTimer.cancel();
  socket.shutdown(tcp::socket::shutdown_both, ignored);
  socket.close(ignored);
  frames.reset();
  std::lock_guard lock(m);
  queue.clear();
  queuedBytes = 0;
  writing = false;
}

void HostTcpConnection::Impl::fail(uint64_t g, const std::string& reason) {
  if (g != gen) return;
  shutdown();
  state = State::Lost;
  HostLog::error("connection to " + host + ":" + std::to_string(port) + " lost: " + reason);
  std::lock_guard lock(m);
  lostReason = reason;
  events.push_back({false, reason});
}

void HostTcpConnection::Impl::attempt(const std::string& h, uint16_t p, int64_t timeoutMs) {
  shutdown();
  const uint64_t g = gen;
  state = State::Connecting;
  connectTimer.expires_after(std::chrono::milliseconds(timeoutMs));
  connectTimer.async_wait([this, g](const asio::error_code& ec) {
    if (!ec && state == State::Connecting) fail(g, "connection attempt timed out");
  });
  resolver.async_resolve(h, std::to_string(p), [this, g](const asio::error_code& ec, tcp::resolver::results_type r) {
    if (g != gen) return;
    if (ec) return fail(g, "cannot resolve the server address: " + ec.message());
    asio::async_connect(socket, r, [this, g](const asio::error_code& ec2, const tcp::endpoint&) {
      if (g != gen) return;
      if (ec2) return fail(g, "cannot connect: " + ec2.message());
      connectTimer.cancel();
      asio::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);  // small game messages must not wait for more
      state = State::Connected;
      {
        std::lock_guard lock(m);
        events.push_back({true, {}});
      }
      HostLog::info("connected to " + host + ":" + std::to_string(port));
      readNext(g);
    });
  });
}

void HostTcpConnection::Impl::readNext(uint64_t g) {
  socket.async_read_some(asio::buffer(readBuf), [this, g](const asio::error_code& ec, size_t n) {
    if (g != gen) return;
    if (ec) return fail(g, ec == asio::error::eof ? "the server closed the connection" : ec.message());
    bytesIn += n;
    received.clear();
    bool ok = frames.feed(std::span<const uint8_t>(readBuf.data(), n), received);
    bool queued = true;
    for (auto& msg : received) queued = queued && HostDispatcher::enqueue(std::move(msg));
    received.clear();
    if (!ok) return fail(g, "bad frame from the server: " + frames.error());
    // Dropping a game message would leave the game state wrong without anyone knowing; a server that
    // sends faster than the frames can take loses its connection instead, which the player sees.
    if (!queued) return fail(g, "the server sends faster than the game can read (inbound queue full)");
    readNext(g);
  });
}

void HostTcpConnection::Impl::writeNext(uint64_t g) {
  if (g != gen) return;
  const std::vector<uint8_t>* front = nullptr;
  {
    std::lock_guard lock(m);
    if (queue.empty()) {
      writing = false;
      return;
    }
    // Elements of a deque keep their address while others are added or the later ones dropped.
    front = &queue.front();
  }
  asio::async_write(socket, asio::buffer(*front), [this, g](const asio::error_code& ec, size_t) {
    if (g != gen) return;
    if (ec) return fail(g, "cannot send: " + ec.message());
    {
      std::lock_guard lock(m);
      queuedBytes -= queue.front().size();
      queue.pop_front();
    }
    writeNext(g);
  });
}

HostTcpConnection::HostTcpConnection(Options options)
    : options_(options), backoff_(options.backoff), impl_(std::make_unique<Impl>(state_)) {
  impl_->thread = std::thread([this] { impl_->io.run(); });
}

HostTcpConnection::~HostTcpConnection() {
  asio::post(impl_->io, [impl = impl_.get()] { impl->shutdown(); });
  impl_->work.reset();
  impl_->thread.join();
}

void HostTcpConnection::connect(const std::string& host, uint16_t port) {
  {
    std::lock_guard lock(impl_->m);
    impl_->host = host;
    impl_->port = port;
  }
  startAttempt();
}

void HostTcpConnection::reconnect() { startAttempt(); }

void HostTcpConnection::startAttempt() {
  std::string host;
  uint16_t port = 0;
  {
    std::lock_guard lock(impl_->m);
    host = impl_->host;
    port = impl_->port;
  }
  if (host.empty()) {
    HostLog::warn("reconnect without a server address ignored");
    return;
  }
  nextAttemptAtMs_ = 0;
  awaitingSinceMs_ = 0;
  state_ = State::Connecting;
  asio::post(impl_->io,
             [impl = impl_.get(), host, port, t = options_.connectTimeoutMs] { impl->attempt(host, port, t); });
}

void HostTcpConnection::close() {
  nextAttemptAtMs_ = 0;
  awaitingSinceMs_ = 0;
  state_ = State::Idle;
  asio::post(impl_->io, [impl = impl_.get()] {
    impl->shutdown();
    impl->state = State::Idle;
  });
}

bool HostTcpConnection::send(const HostMessage& msg) {
  if (!isConnected()) return false;
  std::vector<uint8_t> frame;
  if (!HostFrame::encode(msg.command(), msg.payload(), frame)) {
    HostLog::error("message " + std::to_string(msg.command()) + " not sent: payload of " +
                   std::to_string(msg.payload().size()) + " bytes is over the frame limit");
    return false;
  }
  std::lock_guard lock(impl_->m);
  if (impl_->queue.size() >= options_.maxQueuedMessages ||
      impl_->queuedBytes + frame.size() > options_.maxQueuedBytes) {
    HostLog::warn("message " + std::to_string(msg.command()) + " not sent: send queue full");
    return false;
  }
  impl_->queuedBytes += frame.size();
  impl_->queue.push_back(std::move(frame));
  if (!impl_->writing) {
    impl_->writing = true;
    asio::post(impl_->io, [impl = impl_.get()] { impl->writeNext(impl->gen); });
  }
  const auto& unawaited = options_.unawaitedCommands;
  if (options_.stallTimeoutMs > 0 && std::find(unawaited.begin(), unawaited.end(), msg.command()) == unawaited.end()) {
    // A wait already answered by a byte starts over with this request.
    uint64_t in = impl_->bytesIn.load();
    if (awaitingSinceMs_ == 0 || in != bytesInAtWait_) {
      awaitingSinceMs_ = HostClock::nowMillis();
      bytesInAtWait_ = in;
    }
  }
  return true;
}

void HostTcpConnection::clearSendingMessages() {
  std::lock_guard lock(impl_->m);
  auto& q = impl_->queue;
  size_t keep = impl_->writing && !q.empty() ? 1 : 0;
  while (q.size() > keep) {
    impl_->queuedBytes -= q.back().size();
    q.pop_back();
  }
}

std::string HostTcpConnection::lostReason() const {
  std::lock_guard lock(impl_->m);
  return impl_->lostReason;
}

size_t HostTcpConnection::queuedMessages() const {
  std::lock_guard lock(impl_->m);
  return impl_->queue.size();
}

void HostTcpConnection::update() {
  std::vector<Impl::Event> events;
  {
    std::lock_guard lock(impl_->m);
    events.swap(impl_->events);
  }
  for (const auto& e : events) {
    if (e.connected) {
      backoff_.reset();
      nextAttemptAtMs_ = 0;
      if (onConnected) onConnected();
    } else {
      if (options_.autoReconnect) nextAttemptAtMs_ = HostClock::nowMillis() + backoff_.nextDelayMs();
      if (onLost) onLost(e.reason);
    }
  }
  if (options_.autoReconnect && nextAttemptAtMs_ != 0 && state_.load() == State::Lost &&
      HostClock::nowMillis() >= nextAttemptAtMs_) {
    startAttempt();
  }
  checkStall();
}

int64_t HostTcpConnection::awaitingSinceMs() const {
  // Read as it is now, not as the last update() saw it: a byte may have come since.
  if (awaitingSinceMs_ == 0 || state_.load() != State::Connected || impl_->bytesIn.load() != bytesInAtWait_) return 0;
  return awaitingSinceMs_;
}

void HostTcpConnection::checkStall() {
  if (awaitingSinceMs_ == 0) return;
  if (state_.load() != State::Connected || impl_->bytesIn.load() != bytesInAtWait_) {
    awaitingSinceMs_ = 0;  // answered, or the connection is gone anyway
    return;
  }
  if (HostClock::nowMillis() - awaitingSinceMs_ < options_.stallTimeoutMs) return;
  awaitingSinceMs_ = 0;
  std::string reason = "the server has not answered for " + std::to_string(options_.stallTimeoutMs / 1000) + " s";
  // Reported through update() as any loss; an attempt started since is left alone.
  asio::post(impl_->io, [impl = impl_.get(), reason] {
    if (impl->state == State::Connected) impl->fail(impl->gen, reason);
  });
}
