// The session with the game server: the connection in use.
#pragma once

#include "host/net/HostConnection.h"

class HostSession {
public:
  static void clearSendingMessages() {
    if (connection) connection->clearSendingMessages();
  }
  static inline HostConnection* connection = nullptr;  // set by the client when it connects; not owned
};
