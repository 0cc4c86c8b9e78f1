// The connection to the game server as the request service and the session see it.
#pragma once

#include <cstdint>
#include <vector>

#include "host/net/HostMessage.h"

class HostConnection {
 public:
  virtual ~HostConnection() = default;
  // Queues the message for sending; false when it cannot be sent (not connected, queue full).
  virtual bool send(const HostMessage& msg) = 0;
  virtual bool isConnected() const = 0;
  // Drops every queued message that has not been written yet.
  virtual void clearSendingMessages() = 0;
  // HostClock time of the oldest request sent with no byte received since; 0 when none waits.
  virtual int64_t awaitingSinceMs() const { return 0; }
};

// A connection for tests: it keeps what was sent and can be told to fail.
class TestConnection final : public HostConnection {
 public:
  struct Sent {
    int8_t cmd;
    std::vector<uint8_t> payload;
  };
  bool send(const HostMessage& msg) override {
    if (failSends) return false;
    sent.push_back({msg.command(), msg.payload()});
    return true;
  }
  bool isConnected() const override { return !failSends; }
  void clearSendingMessages() override { ++clearCount; }
  int64_t awaitingSinceMs() const override { return awaitingSince; }

  std::vector<Sent> sent;
  bool failSends = false;
  int clearCount = 0;
  int64_t awaitingSince = 0;
};
