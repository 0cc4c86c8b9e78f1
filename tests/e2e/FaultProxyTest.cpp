// The fault proxy itself, between two plain sockets: jitter never reorders bytes, a cut at a byte
// offset passes exactly those bytes, and a reset after a frame passes that frame whole and no more.
#include <gtest/gtest.h>

#include <asio.hpp>
#include <thread>

#include "host/net/HostFrame.h"
#include "tests/support/FaultProxy.h"

using asio::ip::tcp;
using Dir = FaultProxy::Dir;

namespace {

// A listener the proxy forwards to: gathers every byte of its one connection until it ends.
struct Sink {
  Sink() {
    acceptor.open(tcp::v4());
    acceptor.bind({asio::ip::make_address("127.0.0.1"), 0});
    acceptor.listen();
    thread = std::thread([this] {
      tcp::socket s(io);
      asio::error_code ec;
      acceptor.accept(s, ec);
      std::array<uint8_t, 4096> buf{};
      while (!ec) {
        size_t n = s.read_some(asio::buffer(buf), ec);
        got.insert(got.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
      }
    });
  }
  ~Sink() {
    if (thread.joinable()) thread.join();
  }
  uint16_t port() const { return acceptor.local_endpoint().port(); }
  std::vector<uint8_t> wait() {
    thread.join();
    return got;
  }
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::vector<uint8_t> got;
  std::thread thread;
};

std::vector<uint8_t> pattern(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return v;
}

// Writes bytes through the proxy in small pieces, then closes.
void sendThrough(uint16_t port, const std::vector<uint8_t>& bytes, size_t piece) {
  asio::io_context io;
  tcp::socket s(io);
  s.connect({asio::ip::make_address("127.0.0.1"), port});
  asio::error_code ec;
  for (size_t at = 0; at < bytes.size() && !ec; at += piece)
    asio::write(s, asio::buffer(bytes.data() + at, std::min(piece, bytes.size() - at)), ec);
  s.shutdown(tcp::socket::shutdown_send, ec);
  std::array<uint8_t, 64> buf{};
  while (!ec) s.read_some(asio::buffer(buf), ec);  // until the proxy closes its side
}

}  // namespace

TEST(FaultProxy, JitterDelaysButNeverReorders) {
  Sink sink;
  FaultProxy proxy(sink.port(), 7);
  proxy.setDelay(Dir::Up, 20, 20);
  const auto bytes = pattern(64 * 1024);
  sendThrough(proxy.port(), bytes, 512);
  EXPECT_EQ(sink.wait(), bytes);
  EXPECT_EQ(proxy.cuts(), 0);
}

TEST(FaultProxy, CutAtAByteOffsetPassesExactlyThoseBytes) {
  for (uint64_t at : {1u, 511u, 512u, 5000u}) {
    Sink sink;
    FaultProxy proxy(sink.port());
    asio::io_context io;
    tcp::socket s(io);
    s.connect({asio::ip::make_address("127.0.0.1"), proxy.port()});
    while (proxy.connections() == 0) std::this_thread::yield();  // the cut is for the connection open now
    proxy.cutAfterBytes(Dir::Up, at);
    asio::error_code ec;
    const auto bytes = pattern(10'000);
    for (size_t i = 0; i < bytes.size() && !ec; i += 512)
      asio::write(s, asio::buffer(bytes.data() + i, std::min<size_t>(512, bytes.size() - i)), ec);
    s.shutdown(tcp::socket::shutdown_send, ec);
    auto got = sink.wait();
    EXPECT_EQ(got, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at))) << at;
    EXPECT_EQ(proxy.cuts(), 1) << at;
  }
}

TEST(FaultProxy, ResetAfterTheNthFrameOfACommandPassesItWholeAndNothingAfter) {
  Sink sink;
  FaultProxy proxy(sink.port());
  proxy.resetAfterFrame(Dir::Up, 105, 2);
  std::vector<uint8_t> stream, expected;
  for (int i = 0; i < 6; ++i) {
    const int8_t cmd = i % 2 ? int8_t{105} : int8_t{-7};
    HostFrame::encode(cmd, std::vector<uint8_t>(static_cast<size_t>(3 + i), static_cast<uint8_t>(i)), stream);
    if (i == 3) expected = stream;  // the second 105 ends here
  }
  sendThrough(proxy.port(), stream, 3);  // frames cut across pieces
  EXPECT_EQ(sink.wait(), expected);
  EXPECT_EQ(proxy.framesPassed(Dir::Up, 105), 2);
  EXPECT_EQ(proxy.framesPassed(Dir::Up, -7), 2);
  EXPECT_EQ(proxy.cuts(), 1);
}
