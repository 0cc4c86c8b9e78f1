// HostDispatcher: routes server messages by command code on the game thread. The network reader
// queues messages from its own thread; the frame loop dispatches them between frames.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "host/net/HostMessage.h"

class HostDispatcher {
public:
  using Handler = std::function<void(HostMessage&)>;

  static void registerHandler(int8_t cmd, Handler handler);
  static void unregisterAll();
  // Runs after a handler of cmd failed (the error is already logged).
  static void registerFailureHandler(int8_t cmd, std::function<void()> onFailure);

  // Calls the handler of the message's code. A handler's error is caught and logged with the code,
  // and the message is dropped. A message without handler is logged at debug level and dropped.
  static void dispatch(HostMessage& msg);

  // Thread-safe: the network reader hands over a received message.
  static void enqueue(HostMessagePtr msg);
  // Dispatches queued messages, at most maxCount, unless reading is paused. Returns how many ran.
  static int dispatchPending(int maxCount = 64);
  static size_t pendingCount();
  static void clearPending();

  // Builds the current map from the map information received so far (teleport effect code).
  static void loadCurrentMap(int effect);

  static inline bool readingPaused = false;  // set by screens that hold messages back; read by dispatchPending
  // Observer of every dispatched message (trace output); may be empty.
  static inline std::function<void(int8_t cmd, size_t len)> onDispatched;
  // The game state's map builder, installed by the host game; may be empty.
  static inline std::function<void(int effect)> mapLoader;
};
