// The fault proxy: one network thread forwards both directions of every connection through queues
// whose items go on when their time has come.
#include "tests/support/FaultProxy.h"

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "host/net/HostFrame.h"
#include "host/util/HostClock.h"
#include "host/util/HostLog.h"

using asio::ip::tcp;

namespace {

// Runs on while the test runs no frames, which is why the limits on holding bytes are measured
// with it and not with HostClock.
int64_t realMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int idx(FaultProxy::Dir d) { return d == FaultProxy::Dir::Up ? 0 : 1; }

}  // namespace

// Sockets, pipes and the list of links are worked on by the network thread; calls from the test
// thread post their changes to it. The settings and counters that both sides touch are guarded by
// m.
struct FaultProxy::Impl {
  // What one read brought, or an empty item that marks the source's close and waits its turn
  // behind the bytes before it.
  struct Item {
    std::vector<uint8_t> bytes;
    int64_t dueMs = 0;        // HostClock
    int64_t realDueMs = 0;    // steady clock: the bound on holding it
    bool cutAfter = false;    // a fault: the connection is reset once these bytes are written
    bool closeAfter = false;  // the source closed: so does the link, once everything before is written
  };
  struct Link;
  struct Pipe {
    explicit Pipe(asio::io_context& io) : timer(io) {}
    int dir = 0;
    // One read brings at most 16 KiB; the bytes are copied into an item before the next read
    // reuses this buffer.
    std::array<uint8_t, 16 * 1024> buf{};
    std::deque<Item> queue;
    asio::steady_timer timer;
    // At most one write or one timer wait is under way per pipe; pump returns at once while either
    // flag is set.
    bool writing = false, polling = false;
    int64_t lastDueMs = 0;
    // The frame being passed, read from the stream itself.
    std::array<uint8_t, HostFrame::kHeaderSize> header{};
    // Kept between reads, because a header or a payload may be split over several of them.
    size_t headerHave = 0;
    uint64_t payloadLeft = 0;
    std::optional<uint64_t> cutBudget;  // bytes until a cut of this connection
  };
  // Pending handlers hold the shared_ptr, so a link lives as long as it has work outstanding.
  struct Link : std::enable_shared_from_this<Link> {
    explicit Link(asio::io_context& io) : client(io), server(io), pipes{Pipe(io), Pipe(io)} {
      pipes[0].dir = 0, pipes[1].dir = 1;
    }
    tcp::socket client, server;
    std::array<Pipe, 2> pipes;  // [0] client to server, [1] server to client
    bool closed = false;
    tcp::socket& src(int d) { return d == 0 ? client : server; }
    tcp::socket& dst(int d) { return d == 0 ? server : client; }
  };
  struct ResetRule {
    int8_t cmd = 0;
    int left = 0;  // 0: no rule
  };

  Impl(uint16_t target, uint32_t seed) : targetPort(target), rng(seed) {}

  // --- network thread ---
  void acceptNext();
  void readNext(const std::shared_ptr<Link>& link, int d);
  void pump(const std::shared_ptr<Link>& link, int d);
  void end(const std::shared_ptr<Link>& link, bool reset);
  // How many of the n bytes just read may pass, and whether the connection is cut after them.
  size_t admit(Link& link, Pipe& p, size_t n, bool& cut);
  uint64_t drawRandomBudget(int d);

  uint16_t targetPort;
  asio::io_context io;
  // Keeps io.run() from returning until the destructor lets go of it.
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  tcp::acceptor acceptor{io};
  // Weak, so this list does not keep a finished link alive.
  std::vector<std::weak_ptr<Link>> links;
  std::mt19937 rng;
  std::thread thread;

  // --- shared, under m ---
  mutable std::mutex m;
  int64_t delayMs[2] = {0, 0}, jitterMs[2] = {0, 0};
  // A stall is over as soon as either of the two times has passed.
  int64_t stallUntilMs = 0, stallRealUntilMs = 0;
  ResetRule reset[2];
  uint64_t randomMean[2] = {0, 0};
  int connections = 0, cuts = 0;
  std::map<std::pair<int, int8_t>, int> frames;
};

void FaultProxy::Impl::acceptNext() {
  acceptor.async_accept([this](const asio::error_code& ec, tcp::socket s) {
    // No further accept is started, so closing the acceptor ends the chain.
    if (ec) return;  // closed
    auto link = std::make_shared<Link>(io);
    link->client = std::move(s);
    {
      // The budget is set before the first read, so it counts from the connection's first byte.
      std::lock_guard lock(m);
      ++connections;
      for (int d = 0; d < 2; ++d)
        if (randomMean[d]) link->pipes[static_cast<size_t>(d)].cutBudget = drawRandomBudget(d);
    }
    // Finished links are dropped here, or the list would grow with each connection.
    std::erase_if(links, [](const auto& w) { return w.expired(); });
    links.push_back(link);
    // Reading starts once the target has answered; what the client sends before that waits in its
    // socket.
    link->server.async_connect(
        {asio::ip::make_address("127.0.0.1"), targetPort}, [this, link](const asio::error_code& e) {
          if (link->closed) return;
          if (e) {
            HostLog::warn("fault proxy: cannot reach port " + std::to_string(targetPort) + ": " + e.message());
            // Not a fault the test asked for, so it does not count as a cut.
            return end(link, false);
          }
          asio::error_code ignored;
          // Without this, small writes could be held back by TCP itself and add a delay nobody
          // set.
          link->server.set_option(tcp::no_delay(true), ignored);
          link->client.set_option(tcp::no_delay(true), ignored);
          readNext(link, 0);
          readNext(link, 1);
        });
    acceptNext();
  });
}

uint64_t FaultProxy::Impl::drawRandomBudget(int d) {
  // Exponential gaps average randomMean bytes. The added 1 keeps a budget from being 0. The mean
  // must not be 0, and callers hold m, which guards it.
  std::exponential_distribution<double> e(1.0 / static_cast<double>(randomMean[d]));
  return 1 + static_cast<uint64_t>(e(rng));
}

// Returns how many bytes may pass and sets cut when the connection ends after them. A budget and a
// reset rule can both apply; the earlier point wins, since the walk stops at the budget's limit.
size_t FaultProxy::Impl::admit(Link& link, Pipe& p, size_t n, bool& cut) {
  (void)link;
  size_t limit = n;
  cut = false;
  if (p.cutBudget) {
    // With 250 bytes read, a budget of 100 passes 100 and cuts; a budget of 300 passes them whole
    // and leaves 50. An exact match cuts.
    if (*p.cutBudget <= n) {
      limit = static_cast<size_t>(*p.cutBudget);
      cut = true;
    } else {
      *p.cutBudget -= n;
    }
  }
  // Walk the frames that pass whole, for the counts and the reset rule.
  std::lock_guard lock(m);
  for (size_t pos = 0; pos < limit;) {
    if (p.headerHave < HostFrame::kHeaderSize) {
      p.header[p.headerHave++] = p.buf[pos++];
      if (p.headerHave < HostFrame::kHeaderSize) continue;
      // The length is big-endian in header bytes 1 to 4: 0, 0, 1, 44 gives 256 + 44 = 300.
      p.payloadLeft =
          (uint64_t{p.header[1]} << 24) | (uint64_t{p.header[2]} << 16) | (uint64_t{p.header[3]} << 8) | p.header[4];
    }
    // A frame with no payload takes 0 bytes here and is complete at once.
    const size_t take = static_cast<size_t>(std::min<uint64_t>(p.payloadLeft, limit - pos));
    pos += take;
    p.payloadLeft -= take;
    // The rest comes with a later read; the full header stays, so the next call goes straight on
    // with the payload.
    if (p.payloadLeft > 0) break;
    const auto cmd = static_cast<int8_t>(p.header[0]);
    p.headerHave = 0;
    ++frames[{p.dir, cmd}];
    ResetRule& r = reset[p.dir];
    // With left at 2, the first matching frame makes it 1 and the second 0, which cuts right
    // behind that frame. At 0 the rule is off, so it fires once.
    if (r.left > 0 && r.cmd == cmd && --r.left == 0) {
      limit = pos;
      cut = true;
      break;
    }
  }
  return limit;
}

void FaultProxy::Impl::readNext(const std::shared_ptr<Link>& link, int d) {
  Pipe& p = link->pipes[static_cast<size_t>(d)];
  link->src(d).async_read_some(asio::buffer(p.buf), [this, link, d](const asio::error_code& ec, size_t n) {
    // Handlers still run after end has closed the sockets, so they check this first.
    if (link->closed) return;
    Pipe& pipe = link->pipes[static_cast<size_t>(d)];
    Item item;
    const int64_t now = HostClock::nowMillis();
    // An end of stream arrives as an error too. It is queued, not acted on, so delayed bytes ahead
    // of it still get through.
    if (ec) {
      item.closeAfter = true;
    } else {
      bool cut = false;
      size_t pass = admit(*link, pipe, n, cut);
      // Bytes behind the cut point are dropped here.
      item.bytes.assign(pipe.buf.begin(), pipe.buf.begin() + static_cast<std::ptrdiff_t>(pass));
      item.cutAfter = cut;
    }
    int64_t delay = 0;
    {
      std::lock_guard lock(m);
      delay = delayMs[d];
      // A delay of 300 with a jitter of 50 gives 250 to 350; a draw below zero counts as no delay.
      if (jitterMs[d] > 0) delay += std::uniform_int_distribution<int64_t>(-jitterMs[d], jitterMs[d])(rng);
    }
    // Never before the item before it: TCP does not reorder.
    item.dueMs = std::max(pipe.lastDueMs, now + std::max<int64_t>(0, delay));
    item.realDueMs = realMs() + kMaxHoldRealMs;
    // If this item is due at 1350 and the next draws 1300, the next also waits until 1350.
    pipe.lastDueMs = item.dueMs;
    const bool goOn = !item.closeAfter && !item.cutAfter;
    pipe.queue.push_back(std::move(item));
    pump(link, d);
    // Reading goes on without waiting for the write, so during a stall the queue grows instead of
    // the source being held up.
    if (goOn) readNext(link, d);
  });
}

// Sends the front item when it is due, then calls itself for the next. It is started after each
// read, timer wait and write, so a queue with items does not stand still.
void FaultProxy::Impl::pump(const std::shared_ptr<Link>& link, int d) {
  Pipe& p = link->pipes[static_cast<size_t>(d)];
  if (link->closed || p.writing || p.polling || p.queue.empty()) return;
  const int64_t now = HostClock::nowMillis(), real = realMs();
  bool stalled = false;
  {
    std::lock_guard lock(m);
    stalled = now < stallUntilMs && real < stallRealUntilMs;
  }
  const Item& front = p.queue.front();
  // An item waits while both its times lie ahead; reaching either one releases it.
  if (stalled || (now < front.dueMs && real < front.realDueMs)) {
    // The client's time moves with its frames on another thread: look again shortly.
    p.polling = true;
    p.timer.expires_after(std::chrono::milliseconds(1));
    // The error is not looked at: after a cancel, pump sees the closed link and returns.
    p.timer.async_wait([this, link, d](const asio::error_code&) {
      link->pipes[static_cast<size_t>(d)].polling = false;
      pump(link, d);
    });
    return;
  }
  if (front.bytes.empty()) {
    bool cut = front.cutAfter, close = front.closeAfter;
    p.queue.pop_front();
    if (cut || close) return end(link, cut);
    return pump(link, d);
  }
  // The item stays at the front until its write is done, because the write uses its bytes in
  // place. Items pushed meanwhile do not move it in a deque.
  p.writing = true;
  asio::async_write(link->dst(d), asio::buffer(front.bytes), [this, link, d](const asio::error_code& ec, size_t) {
    Pipe& pipe = link->pipes[static_cast<size_t>(d)];
    pipe.writing = false;
    if (link->closed) return;
    if (ec) return end(link, false);
    bool cut = pipe.queue.front().cutAfter;
    pipe.queue.pop_front();
    if (cut) return end(link, true);
    pump(link, d);
  });
}

// The first call decides whether this was a cut; later ones return at once. Setting closed before
// the sockets close makes the handlers that this wakes do nothing.
void FaultProxy::Impl::end(const std::shared_ptr<Link>& link, bool reset) {
  if (link->closed) return;
  link->closed = true;
  if (reset) {
    // Counted before the sockets close, so a peer that sees the close also sees the count.
    std::lock_guard lock(m);
    ++cuts;
  }
  asio::error_code ignored;
  for (tcp::socket* s : {&link->client, &link->server}) {
    // A reset, as a dropped route or a killed peer gives; a plain close otherwise.
    if (reset && s->is_open()) s->set_option(asio::socket_base::linger(true, 0), ignored);
    s->close(ignored);
  }
  for (auto& p : link->pipes) p.timer.cancel();
}

FaultProxy::FaultProxy(uint16_t targetPort, uint32_t seed) : impl_(std::make_unique<Impl>(targetPort, seed)) {
  Impl& s = *impl_;
  // Port 0 lets the system pick a free one, which port() then reads back.
  tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
  s.acceptor.open(ep.protocol());
  s.acceptor.bind(ep);
  s.acceptor.listen();
  s.acceptNext();
  // Started after listen, so a client can connect as soon as the constructor returns.
  s.thread = std::thread([&s] { s.io.run(); });
}

FaultProxy::~FaultProxy() {
  Impl& s = *impl_;
  // Closing happens on the network thread, where the handlers run. With the guard gone, run()
  // returns once the remaining handlers are done, and the join keeps impl_ alive until then.
  asio::post(s.io, [&s] {
    asio::error_code ignored;
    s.acceptor.close(ignored);
    for (auto& w : s.links)
      if (auto l = w.lock()) s.end(l, false);
    s.work.reset();
  });
  s.thread.join();
}

uint16_t FaultProxy::port() const { return impl_->acceptor.local_endpoint().port(); }

void FaultProxy::setDelay(Dir dir, int64_t delayMs, int64_t jitterMs) {
  std::lock_guard lock(impl_->m);
  // Applies to chunks read from now on; queued items keep the time they were given.
  impl_->delayMs[idx(dir)] = std::clamp<int64_t>(delayMs, 0, kMaxDelayMs);
  impl_->jitterMs[idx(dir)] = std::clamp<int64_t>(jitterMs, 0, kMaxDelayMs);
}

void FaultProxy::stall(int64_t ms) {
  std::lock_guard lock(impl_->m);
  // A new stall replaces the one before it, even if it is shorter.
  impl_->stallUntilMs = HostClock::nowMillis() + std::clamp<int64_t>(ms, 0, kMaxDelayMs);
  impl_->stallRealUntilMs = realMs() + kMaxHoldRealMs;
}

void FaultProxy::resume() {
  std::lock_guard lock(impl_->m);
  // Waiting pipes notice this at their next 1 ms look; items not yet due still wait.
  impl_->stallUntilMs = 0;
}

void FaultProxy::cutAfterBytes(Dir dir, uint64_t bytes) {
  // Waits until the network thread has it, so bytes written after this call count toward the offset.
  std::promise<void> done;
  // The captured reference to done holds because the caller waits below; for the same reason this
  // must not be called on the network thread. Bytes already queued do not count toward the budget.
  asio::post(impl_->io, [s = impl_.get(), d = idx(dir), bytes, &done] {
    for (auto& w : s->links)
      if (auto l = w.lock(); l && !l->closed) {
        if (bytes == 0)
          s->end(l, true);
        else
          l->pipes[static_cast<size_t>(d)].cutBudget = bytes;
      }
    done.set_value();
  });
  done.get_future().wait();
}

void FaultProxy::cutAtRandom(Dir dir, uint64_t meanBytes) {
  {
    std::lock_guard lock(impl_->m);
    // Set before the post, so connections accepted from here on draw from the new mean while the
    // posted step gives the open ones a new budget.
    impl_->randomMean[idx(dir)] = meanBytes;
  }
  asio::post(impl_->io, [s = impl_.get(), d = idx(dir), meanBytes] {
    for (auto& w : s->links)
      if (auto l = w.lock(); l && !l->closed) {
        std::lock_guard lock(s->m);
        // A mean of 0 clears whatever budget is pending, one from cutAfterBytes included.
        l->pipes[static_cast<size_t>(d)].cutBudget =
            meanBytes ? std::optional<uint64_t>(s->drawRandomBudget(d)) : std::nullopt;
      }
  });
}

void FaultProxy::resetAfterFrame(Dir dir, int8_t cmd, int n) {
  std::lock_guard lock(impl_->m);
  // Replaces the direction's earlier rule and its count; an n of 0 or less switches it off.
  impl_->reset[idx(dir)] = {cmd, std::max(0, n)};
}

void FaultProxy::cutNow() {
  // Does not wait, so cuts() may still show the old count right after this returns.
  asio::post(impl_->io, [s = impl_.get()] {
    for (auto& w : s->links)
      if (auto l = w.lock()) s->end(l, true);
  });
}

int FaultProxy::connections() const {
  std::lock_guard lock(impl_->m);
  return impl_->connections;
}

int FaultProxy::cuts() const {
  std::lock_guard lock(impl_->m);
  return impl_->cuts;
}

int FaultProxy::framesPassed(Dir dir, int8_t cmd) const {
  std::lock_guard lock(impl_->m);
  // Looked up with find, so asking about a command that never came gives 0 and adds no entry.
  auto it = impl_->frames.find({idx(dir), cmd});
  return it == impl_->frames.end() ? 0 : it->second;
}
