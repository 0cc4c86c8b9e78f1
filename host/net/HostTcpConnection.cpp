// TCP connection to the game server on a network thread of its own (Asio).
#include "host/net/HostTcpConnection.h"

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <asio/bind_allocator.hpp>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <vector>

#include "host/net/HostDispatcher.h"
#include "host/net/HostFrame.h"
#include "host/util/HostClock.h"
#include "host/util/HostLog.h"

using asio::ip::tcp;

namespace {

// Room for the one wake-up of the writer that can be pending at a time (the writing flag guards it),
// so a send posts it from the game thread without the heap. Anything else, or a second one, takes
// the heap as usual.
class WakeSlot {
 public:
  void* take(size_t n) {
    if (n <= sizeof bytes_ && !used_.exchange(true, std::memory_order_acquire)) return bytes_;
    return ::operator new(n);
  }
  void give(void* p) {
    if (p == bytes_)
      used_.store(false, std::memory_order_release);
    else
      ::operator delete(p);
  }

 private:
  alignas(std::max_align_t) unsigned char bytes_[256];
  std::atomic<bool> used_{false};
};

template <class T>
struct WakeAllocator {
  using value_type = T;
  explicit WakeAllocator(WakeSlot* s) : slot(s) {}
  template <class U>
  WakeAllocator(const WakeAllocator<U>& o) : slot(o.slot) {}
  T* allocate(size_t n) { return static_cast<T*>(slot->take(n * sizeof(T))); }
  void deallocate(T* p, size_t) { slot->give(p); }
  template <class U>
  bool operator==(const WakeAllocator<U>& o) const {
    return slot == o.slot;
  }
  template <class U>
  bool operator!=(const WakeAllocator<U>& o) const {
    return slot != o.slot;
  }
  WakeSlot* slot;
};

}  // namespace

struct HostTcpConnection::Impl {
  struct Event {
    bool connected;
    std::string reason;
  };

  Impl(std::atomic<State>& s, size_t maxQueued) : state(s), ring(std::max<size_t>(maxQueued, 1)) {
    spares.reserve(kSpares);
  }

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
  // The encoded frames waiting, in a ring made once (a slot keeps its address while others are added
  // or the later ones dropped, so the front can be written outside the lock); the front is being
  // written while writing. A written or dropped frame's buffer goes back to the spares, which the next
  // send encodes into: once warmed up, a send allocates nothing on the game thread.
  mutable std::mutex m;
  std::vector<std::vector<uint8_t>> ring;
  size_t head = 0, count = 0;
  std::vector<std::vector<uint8_t>> spares;
  size_t queuedBytes = 0;
  bool writing = false;
  WakeSlot wake;

  std::vector<uint8_t>& front() { return ring[head]; }
  std::vector<uint8_t>& back() { return ring[(head + count - 1) % ring.size()]; }
  void recycle(std::vector<uint8_t>& frame) {  // under m
    queuedBytes -= frame.size();
    // A frame too large to keep around (a big upload) is freed instead.
    if (spares.size() < kSpares && frame.capacity() <= kSpareBytes) {
      frame.clear();
      spares.push_back(std::move(frame));
    }
    frame = {};
  }
  void clearQueue() {  // under m
    while (count > 0) {
      recycle(back());
      --count;
    }
    head = 0;
  }
  static constexpr size_t kSpares = 16, kSpareBytes = 16 * 1024;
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
  clearQueue();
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
    if (count == 0) {
      writing = false;
      return;
    }
    front = &this->front();
  }
  asio::async_write(socket, asio::buffer(*front), [this, g](const asio::error_code& ec, size_t) {
    if (g != gen) return;
    if (ec) return fail(g, "cannot send: " + ec.message());
    {
      std::lock_guard lock(m);
      recycle(this->front());
      head = (head + 1) % ring.size();
      --count;
    }
    writeNext(g);
  });
}

HostTcpConnection::HostTcpConnection(Options options)
    : options_(options), backoff_(options.backoff), impl_(std::make_unique<Impl>(state_, options.maxQueuedMessages)) {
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
  if (msg.payload().size() > HostFrame::kMaxPayload) {
    HostLog::error("message " + std::to_string(msg.command()) + " not sent: payload of " +
                   std::to_string(msg.payload().size()) + " bytes is over the frame limit");
    return false;
  }
  const size_t frameBytes = HostFrame::kHeaderSize + msg.payload().size();
  // The bytes in so far, read before the network thread can see the message: its answer may come back
  // before this call returns, and a count read after that answer would wait for a byte already here.
  const uint64_t in = impl_->bytesIn.load();
  {
    std::lock_guard lock(impl_->m);
    Impl& q = *impl_;
    if (q.count >= options_.maxQueuedMessages || q.count >= q.ring.size() ||
        q.queuedBytes + frameBytes > options_.maxQueuedBytes) {
      HostLog::warn("message " + std::to_string(msg.command()) + " not sent: send queue full");
      return false;
    }
    std::vector<uint8_t>& frame = q.ring[(q.head + q.count) % q.ring.size()];
    if (!q.spares.empty()) {
      frame = std::move(q.spares.back());
      q.spares.pop_back();
    }
    HostFrame::encode(msg.command(), msg.payload(), frame);
    ++q.count;
    q.queuedBytes += frame.size();
    if (!q.writing) {
      q.writing = true;
      asio::post(q.io, asio::bind_allocator(WakeAllocator<void>(&q.wake),
                                            [impl = impl_.get()] { impl->writeNext(impl->gen); }));
    }
  }
  const auto& unawaited = options_.unawaitedCommands;
  if (options_.stallTimeoutMs > 0 && std::find(unawaited.begin(), unawaited.end(), msg.command()) == unawaited.end()) {
    // A wait already answered by a byte starts over with this request.
    if (awaitingSinceMs_ == 0 || in != bytesInAtWait_) {
      awaitingSinceMs_ = HostClock::nowMillis();
      bytesInAtWait_ = in;
    }
  }
  return true;
}

void HostTcpConnection::clearSendingMessages() {
  std::lock_guard lock(impl_->m);
  Impl& q = *impl_;
  const size_t keep = q.writing && q.count > 0 ? 1 : 0;
  while (q.count > keep) {
    q.recycle(q.back());
    --q.count;
  }
}

std::string HostTcpConnection::lostReason() const {
  std::lock_guard lock(impl_->m);
  return impl_->lostReason;
}

size_t HostTcpConnection::queuedMessages() const {
  std::lock_guard lock(impl_->m);
  return impl_->count;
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
