// HostDispatcher: routes server messages by command code on the game thread. The network reader
// queues messages from its own thread; the frame loop dispatches them between frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "host/net/HostMessage.h"

class HostDispatcher {
 public:
  using Handler = std::function<void(HostMessage&)>;
  enum class Replace : bool { no, yes };

  // One handler per code: a second one for a code that has one is refused (logged, and asserted in a
  // debug build), because two decoders of one message silently dropping one of them is a wiring
  // fault. A caller that means to take a code over says so with Replace::yes. True when registered.
  static bool registerHandler(int8_t cmd, Handler handler, Replace replace = Replace::no);
  static bool hasHandler(int8_t cmd);
  static void unregisterHandler(int8_t cmd);  // its failure handler, if any, stays
  static void unregisterAll();
  // Runs after a handler of cmd failed (the error is already logged).
  static void registerFailureHandler(int8_t cmd, std::function<void()> onFailure);
  static void unregisterFailureHandler(int8_t cmd);

  // Calls the handler of the message's code. A handler's error is caught and logged with the code,
  // and the message is dropped. A message without handler is logged at debug level and dropped.
  static void dispatch(HostMessage& msg);

  // Thread-safe: the network reader hands over a received message. False, and the message is dropped,
  // when the queue already holds maxPendingMessages or the payload would take it past maxPendingBytes;
  // the reader then closes the connection (a game message lost without notice would leave the state
  // wrong).
  static bool enqueue(HostMessagePtr msg);
  // Dispatches queued messages unless reading is paused: at most maxCount, and no more once the
  // payloads dispatched reach maxBytes (one message always goes). Returns how many ran.
  static int dispatchPending(int maxCount = 64, size_t maxBytes = SIZE_MAX);
  static size_t pendingCount();
  // Blocks until a message is queued or timeoutMs of real time have passed; true when one is queued.
  // For the bounded waits on the network's answer where no frame runs (a headless start, a script's
  // injected message); frames never wait.
  static bool waitForPending(int timeoutMs);
  static size_t pendingBytes();  // payload bytes of the queued messages
  static void clearPending();

  // Builds the current map from the map information received so far (teleport effect code).
  static void loadCurrentMap(int effect);

  static inline bool readingPaused = false;  // set by screens that hold messages back; read by dispatchPending
  // Queued messages are dispatched again from the next frame on.
  static void resumeReading() { readingPaused = false; }
  // Bounds of the inbound queue, read by enqueue on the network thread; set before connecting. A burst
  // of the game (a map entered, the welfare data) takes a few messages; these are far above any.
  static inline size_t maxPendingMessages = 4096;
  static inline size_t maxPendingBytes = size_t{16} << 20;  // payload bytes
  // Observer of every dispatched message (trace output); may be empty.
  // The game state's map builder, installed by the host game; may be empty.
  static inline std::function<void(int effect)> mapLoader;
};
