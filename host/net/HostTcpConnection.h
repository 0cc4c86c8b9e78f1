// HostTcpConnection: the connection to the game server over TCP. A network thread reads frames into
// the dispatcher's queue and writes the queued messages; the game thread only queues and polls.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/net/HostBackoff.h"
#include "host/net/HostConnection.h"

struct HostTcpOptions {
  size_t maxQueuedMessages = 512;     // messages waiting to be written
  size_t maxQueuedBytes = 4u << 20;   // bytes waiting to be written
  int64_t connectTimeoutMs = 10'000;  // one attempt gives up after this
  bool autoReconnect = false;         // update() retries a lost connection after the backoff wait
  HostBackoffPolicy backoff;
  // A server that takes requests but sends nothing back (hung, or a peer that only accepts) is found
  // without any message of its own: a request sent with no byte received since for this long (HostClock
  // ms) ends the connection as lost. 0 never does. Any byte counts as life: the server may answer out
  // of order or with something else.
  int64_t stallTimeoutMs = 15'000;
  // Requests whose answer may never come or come late, so no wait is started by them: movement (-7),
  // map load finished (-39), transport-now (-105, answered when the trip's time is up).
  std::vector<int8_t> unawaitedCommands{-7, -39, -105};
};

class HostTcpConnection final : public HostConnection {
 public:
  enum class State { Idle, Connecting, Connected, Lost };
  using Options = HostTcpOptions;

  explicit HostTcpConnection(Options options = {});
  HostTcpConnection(const HostTcpConnection&) = delete;
  HostTcpConnection& operator=(const HostTcpConnection&) = delete;
  ~HostTcpConnection() override;

  // Starts connecting to host:port in the background; the result comes through update().
  void connect(const std::string& host, uint16_t port);
  // A new attempt to the last address (after a loss, or to cut a slow attempt short).
  void reconnect();
  // Closes on purpose: reported as no loss, and nothing is retried.
  void close();

  bool send(const HostMessage& msg) override;
  bool isConnected() const override { return state_.load() == State::Connected; }
  // Drops the messages not yet written; one already half written is finished, or the stream would break.
  void clearSendingMessages() override;

  State state() const { return state_.load(); }
  // Why the connection was last lost or refused; empty when it never was.
  std::string lostReason() const;
  size_t queuedMessages() const;

  // Game thread, once per frame: runs onConnected / onLost for what happened since the last call, and
  // with autoReconnect starts the next attempt once its wait (HostClock time) has passed.
  void update();
  // HostClock time since which a request waits with no byte received; 0 when none waits (or the
  // connection is not up).
  int64_t awaitingSinceMs() const override;
  // HostClock time of the next automatic attempt; 0 when none is planned.
  int64_t nextAttemptAtMs() const { return nextAttemptAtMs_; }
  HostBackoff& backoff() { return backoff_; }

  std::function<void()> onConnected;                      // game thread
  std::function<void(const std::string& reason)> onLost;  // game thread; a refused attempt counts too

 private:
  struct Impl;
  void startAttempt();
  void checkStall();

  Options options_;
  HostBackoff backoff_;
  std::unique_ptr<Impl> impl_;
  std::atomic<State> state_{State::Idle};
  int64_t nextAttemptAtMs_ = 0;  // game thread only
  int64_t awaitingSinceMs_ = 0;  // game thread only; HostClock ms of the oldest request not yet followed by a byte
  uint64_t bytesInAtWait_ = 0;   // game thread only; bytes received when that wait began
};
