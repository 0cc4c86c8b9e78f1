// ReplayConnection: the connection of a replayed session. Nothing goes anywhere: requests are
// accepted while the recording says the connection was up, refused while it was down, exactly as the
// recorded connection did, so the same requests are traced.
#pragma once

#include "host/net/HostConnection.h"

class ReplayConnection final : public HostConnection {
 public:
  bool send(const HostMessage&) override { return connected; }
  bool isConnected() const override { return connected; }
  void clearSendingMessages() override {}

  bool connected = false;  // set by the recording's "connected" and "lost" lines
};
