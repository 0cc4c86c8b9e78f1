// HostEntry: one running entry, and the game's tab deciding over painting and pointer input.
#include "host/platform/HostEntry.h"

#include "host/HostHooks.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostDispatcher.h"
#include "host/util/HostLog.h"

// Claims the single running slot on construction, then gates every later call by two tests:
// whether this object holds the slot, and whether the game's tab is current. An object that finds
// the slot taken keeps active_ false, so its frames do nothing and its input calls return false.
HostEntry::HostEntry() {
  if (current) {
    HostLog::warn("a second engine entry started; it stays inert");
    if (const auto& resetTab = HostHooks::table().resetTab) resetTab();
    return;
  }
  current = this;
  active_ = true;
}

// An inert second entry is destroyed while the first may still run, so it must not clear a slot it
// never took.
HostEntry::~HostEntry() {
  if (current == this) current = nullptr;
}

void HostEntry::frame(HostGraphics& g) {
  if (!active_) return;
  if (runsGame()) {
    HostCanvas::frame(g);
    return;
  }
  // Another tab: the game state goes on, nothing of it is painted.
  HostCanvas::inFrame = true;
  HostDispatcher::dispatchPending(HostCanvas::maxMessagesPerFrame, HostCanvas::maxMessageBytesPerFrame);
  HostCanvas::update();
  HostCanvas::endFrame();
  HostCanvas::inFrame = false;
}

bool HostEntry::pointerPressed(int x, int y) {
  if (!active_ || !runsGame()) return false;
  HostCanvas::onPointerPressed(x, y);
  return true;
}

bool HostEntry::pointerMoved(int x, int y) {
  if (!active_ || !runsGame()) return false;
  HostCanvas::onPointerMoved(x, y);
  return true;
}

bool HostEntry::pointerReleased(int x, int y) {
  if (!active_ || !runsGame()) return false;
  HostCanvas::onPointerReleased(x, y);
  return true;
}

bool HostEntry::wheel(int steps) {
  if (!active_ || !runsGame()) return false;
  HostCanvas::onWheel(steps);
  return true;
}

bool HostEntry::runsGame() {
  const auto& isGameTab = HostHooks::table().isGameTab;
  // An unset hook counts as the game's tab, so without one painting and input are never held back.
  return !isGameTab || isGameTab();
}
