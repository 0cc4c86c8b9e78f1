// Message routing and the inbound queue.
#include "host/net/HostDispatcher.h"

#include <exception>
#include <string>
#include <unordered_map>

#include "host/util/HostLog.h"

namespace {

std::unordered_map<int8_t, HostDispatcher::Handler>& handlers() {
  static std::unordered_map<int8_t, HostDispatcher::Handler> h;
  return h;
}
std::unordered_map<int8_t, std::function<void()>>& failureHandlers() {
  static std::unordered_map<int8_t, std::function<void()>> h;
  return h;
}
std::mutex gQueueMutex;
std::deque<HostMessagePtr> gQueue;

}  // namespace

void HostDispatcher::registerHandler(int8_t cmd, Handler handler) { handlers()[cmd] = std::move(handler); }

void HostDispatcher::unregisterAll() {
  handlers().clear();
  failureHandlers().clear();
}

void HostDispatcher::registerFailureHandler(int8_t cmd, std::function<void()> onFailure) {
  failureHandlers()[cmd] = std::move(onFailure);
}

void HostDispatcher::dispatch(HostMessage& msg) {
  if (onDispatched) onDispatched(msg.command(), msg.payload().size());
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

void HostDispatcher::enqueue(HostMessagePtr msg) {
  std::lock_guard lock(gQueueMutex);
  gQueue.push_back(std::move(msg));
}

int HostDispatcher::dispatchPending(int maxCount) {
  int done = 0;
  while (done < maxCount && !readingPaused) {
    HostMessagePtr msg;
    {
      std::lock_guard lock(gQueueMutex);
      if (gQueue.empty()) break;
      msg = std::move(gQueue.front());
      gQueue.pop_front();
    }
    dispatch(*msg);
    ++done;
  }
  return done;
}

size_t HostDispatcher::pendingCount() {
  std::lock_guard lock(gQueueMutex);
  return gQueue.size();
}

void HostDispatcher::clearPending() {
  std::lock_guard lock(gQueueMutex);
  gQueue.clear();
}

void HostDispatcher::loadCurrentMap(int effect) {
  if (mapLoader) mapLoader(effect);
}
