// FaultProxy: a bad network between a real client and a real server, for tests. It listens on a
// loopback port of its own and forwards every connection to the target port, adding per direction a
// delay and jitter, stalling, cutting at a byte offset or at random, and resetting right after the Nth
// frame of a given command. Bytes keep their order, as TCP keeps it.
//
// Time is the client's HostClock (the headless client's virtual clock): a delay of 300 ms is 300 ms of
// the frames the test runs. Nothing is held longer than kMaxHoldRealMs of real time either, so a test
// that stops running frames cannot hang on the proxy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class FaultProxy {
 public:
  enum class Dir { Up, Down };  // Up: client to server; Down: server to client
  static constexpr int64_t kMaxHoldRealMs = 60'000;
  static constexpr int64_t kMaxDelayMs = 30'000;  // delays, jitters and stalls are capped to this

  // Listens on 127.0.0.1 (any free port); connects each client to 127.0.0.1:targetPort.
  explicit FaultProxy(uint16_t targetPort, uint32_t seed = 1);
  ~FaultProxy();
  FaultProxy(const FaultProxy&) = delete;
  FaultProxy& operator=(const FaultProxy&) = delete;

  uint16_t port() const;

  // Every chunk read in dir goes on delayMs ± jitterMs later (uniform), never before the one before it.
  void setDelay(Dir dir, int64_t delayMs, int64_t jitterMs = 0);
  // Nothing goes through, either way, for ms or until resume(); connections are still accepted.
  void stall(int64_t ms);
  void resume();
  // The connection open now is cut (both sides closed) once `bytes` more bytes of dir have passed.
  void cutAfterBytes(Dir dir, uint64_t bytes);
  // Every connection is cut at random points of dir, on average every meanBytes bytes; 0 stops it.
  void cutAtRandom(Dir dir, uint64_t meanBytes);
  // The connection is reset right after the nth frame of cmd in dir (counted from now) has gone
  // through whole: the peer got the request, its answer is lost.
  void resetAfterFrame(Dir dir, int8_t cmd, int n = 1);
  // Cuts every open connection now.
  void cutNow();

  // Connections accepted, connections cut by a fault, and whole frames of cmd that went through in dir.
  int connections() const;
  int cuts() const;
  int framesPassed(Dir dir, int8_t cmd) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
