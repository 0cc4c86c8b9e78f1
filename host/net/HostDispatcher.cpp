// Message routing and the inbound queue.
#include "host/net/HostDispatcher.h"

#include <cassert>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <string>
#include <unordered_map>

#include "host/HostHooks.h"
#include "host/util/HostLog.h"

namespace {

// Received messages wait in a mutex-guarded queue until dispatchPending pops them in arrival order
// and passes them to dispatch, which looks up the handler by command code. The queue functions
// take gQueueMutex, so the network thread can fill the queue while the game thread drains it. The
// two handler maps have no lock, so registration and dispatch must stay on one thread. Both maps
// are built on first use, which lets code register handlers during static initialisation.
std::unordered_map<int8_t, HostDispatcher::Handler>& handlers() {
  static std::unordered_map<int8_t, HostDispatcher::Handler> h;
  return h;
}
std::unordered_map<int8_t, std::function<void()>>& failureHandlers() {
  static std::unordered_map<int8_t, std::function<void()>> h;
  return h;
}
std::mutex gQueueMutex;
std::condition_variable gQueueFilled;  // told of every message queued
std::deque<HostMessagePtr> gQueue;     // under gQueueMutex
size_t gQueueBytes = 0;                // under gQueueMutex: payload bytes in gQueue

}  // namespace

bool HostDispatcher::registerHandler(int8_t cmd, Handler handler, Replace replace) {
  auto [it, added] = handlers().try_emplace(cmd, std::move(handler));
  if (added) return true;
  if (replace == Replace::yes) {
    // try_emplace does not move from its argument when the key exists, so handler is still whole
    // here.
    it->second = std::move(handler);
    return true;
  }
  HostLog::error("message " + std::to_string(cmd) + " already has a handler: the second one is refused");
  assert(!"a second handler for a command code; pass Replace::yes to take it over");
  return false;
}

bool HostDispatcher::hasHandler(int8_t cmd) { return handlers().contains(cmd); }

void HostDispatcher::unregisterHandler(int8_t cmd) { handlers().erase(cmd); }

void HostDispatcher::unregisterAll() {
  handlers().clear();
  failureHandlers().clear();
}

void HostDispatcher::registerFailureHandler(int8_t cmd, std::function<void()> onFailure) {
  failureHandlers()[cmd] = std::move(onFailure);
}

void HostDispatcher::unregisterFailureHandler(int8_t cmd) { failureHandlers().erase(cmd); }

void HostDispatcher::dispatch(HostMessage& msg) {
  if (auto& whole = HostHooks::table().messageReceived) whole(msg);
  if (auto& seen = HostHooks::table().messageDispatched) seen(msg.command(), msg.payload().size());
  auto it = handlers().find(msg.command());
  if (it == handlers().end()) {
    HostLog::out("no handler for message " + std::to_string(msg.command()));
    return;
  }
  try {
    it->second(msg);
  } catch (const std::exception& e) {
    HostLog::error("message " + std::to_string(msg.command()) + " dropped: " + e.what());
    auto f = failureHandlers().find(msg.command());
    if (f != failureHandlers().end() && f->second) f->second();
  }
}

bool HostDispatcher::enqueue(HostMessagePtr msg) {
  const size_t bytes = msg->payload().size();
  std::lock_guard lock(gQueueMutex);
  // A payload that lands exactly on the limit is accepted: with the default 16 MiB, sixteen queued
  // payloads of 1 MiB fit and a further non-empty one is refused.
  if (gQueue.size() >= maxPendingMessages || gQueueBytes + bytes > maxPendingBytes) {
    HostLog::error("inbound queue full (" + std::to_string(gQueue.size()) + " messages, " +
                   std::to_string(gQueueBytes) + " bytes): message " + std::to_string(msg->command()) + " refused");
    return false;
  }
  gQueueBytes += bytes;
  gQueue.push_back(std::move(msg));
  gQueueFilled.notify_all();
  return true;
}

bool HostDispatcher::waitForPending(int timeoutMs) {
  std::unique_lock lock(gQueueMutex);
  // The predicate is tested before sleeping and after each wake-up, so a message already queued
  // returns at once and a spurious wake-up does not end the wait.
  return gQueueFilled.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                               [] { return !gQueue.empty(); });
}

int HostDispatcher::dispatchPending(int maxCount, size_t maxBytes) {
  int done = 0;
  size_t bytes = 0;
  // Tested before each pop, so the message that crosses maxBytes still runs: with a limit of 256
  // KiB, payloads of 200 and 100 KiB both go and a third waits. A handler that sets readingPaused
  // keeps the next message queued.
  while (done < maxCount && bytes < maxBytes && !readingPaused) {
    HostMessagePtr msg;
    {
      // The lock covers only the pop; held across dispatch, a handler calling pendingCount or
      // clearPending would lock the same mutex twice.
      std::lock_guard lock(gQueueMutex);
      if (gQueue.empty()) break;
      msg = std::move(gQueue.front());
      gQueue.pop_front();
      gQueueBytes -= msg->payload().size();
    }
    bytes += msg->payload().size();
    dispatch(*msg);
    ++done;
  }
  return done;
}

size_t HostDispatcher::pendingCount() {
  std::lock_guard lock(gQueueMutex);
  return gQueue.size();
}

size_t HostDispatcher::pendingBytes() {
  std::lock_guard lock(gQueueMutex);
  return gQueueBytes;
}

void HostDispatcher::clearPending() {
  std::lock_guard lock(gQueueMutex);
  gQueue.clear();
  gQueueBytes = 0;
}

void HostDispatcher::loadCurrentMap(int effect) {
  if (mapLoader) mapLoader(effect);
}
