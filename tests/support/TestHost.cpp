// Test host on the test backends.
#include "tests/support/TestHost.h"

#include "host/draw/HostFont.h"
#include "host/game/HostCharacter.h"
#include "host/input/HostPlatform.h"
#include "host/net/HostSession.h"
#include "host/platform/HostRecordStore.h"

#include <filesystem>
#include <unistd.h>

// The clock is the first member, so virtual time is installed before the panel and the other
// members are built. The static pointers set here refer to this object's own members, so two hosts
// alive at once would overwrite each other's.
TestHost::TestHost() : clock(HostClock::useVirtual()) {
  HostFont::useMetrics(nullptr);
  HostCanvas::useImageLoader(&images);
  HostCanvas::setSize(640, 360);
  HostCanvas::panel = &panel;
  HostSession::connection = &connection;
  HostPlatform::isDesktop = true;
  // Records go to a folder of this test process, never to the user's own.
  HostRecordStore::useDirectory(std::filesystem::temp_directory_path() / ("torvane-test-" + std::to_string(::getpid())));
  auto me = std::make_unique<HostCharacter>();
  me->name = "tester";
  me->mainTask = HostTask{5};
  HostCharacter::setMe(std::move(me));
  HostGameScreen::gI().switchToMe();
}

// This body runs before the members are destroyed, so the static pointers are cleared while their
// targets still exist.
TestHost::~TestHost() {
  HostSession::connection = nullptr;
  HostCanvas::panel = nullptr;
  HostCanvas::useImageLoader(nullptr);
  HostClock::use(nullptr);
}

// The clock moves after the frame, so a frame runs at the time the previous one left; a tap, being
// two frames, advances it by 32.
void TestHost::frame() {
  PlatformInput::primaryButtonHeld = HostCanvas::pointerDown;
  HostCanvas::frame(g);
  clock.advance(16);
}

void TestHost::tap(int x, int y) {
  press(x, y);
  release(x, y);
}

void TestHost::press(int x, int y) {
  HostCanvas::onPointerPressed(x, y);
  frame();
}

void TestHost::moveTo(int x, int y) {
  HostCanvas::onPointerMoved(x, y);
  frame();
}

void TestHost::release(int x, int y) {
  HostCanvas::onPointerReleased(x, y);
  frame();
}

void TestHost::hover(int x, int y) { HostCanvas::onPointerMoved(x, y); }

// The release comes after the frame, so the key is still down while that frame runs.
void TestHost::key(int code) {
  HostCanvas::pressKey(code);
  frame();
  HostCanvas::releaseKey(code);
}

void TestHost::wheel(int steps) {
  HostCanvas::onWheel(steps);
  frame();
}
