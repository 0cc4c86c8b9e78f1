// The real client, headless: a steady frame of the open welfare panel (with an item popup) renders no
// text, creates no texture and allocates nothing on the game thread; the process stays small.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "client/ClientApp.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostDispatcher.h"
#include "tests/support/AllocationCounter.h"

namespace {

long residentKb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      in >> kb;
      return kb;
    }
    in.ignore(1 << 12, '\n');
  }
  return -1;
}

}  // namespace

TEST(ClientSteadyFrame, WelfarePanelWithPopupCostsNoTextureNoTextRenderNoAllocation) {
  ::setenv("XDG_DATA_HOME", ::testing::TempDir().c_str(), 1);
  ClientOptions o;
  o.headless = true;
  o.embeddedAnyPort = true;
  o.zoom = 2;
  ClientApp app(o);
  std::string error;
  ASSERT_TRUE(app.start(error)) << error;
  auto tap = [&](int x, int y) {
    HostCanvas::onPointerPressed(x, y);
    app.frame();
    HostCanvas::onPointerReleased(x, y);
    app.frame();
  };
  app.frame();
  tap(170, 44);   // menu button
  tap(352, 180);  // "Phúc lợi"
  for (int i = 0; i < 200 && HostCanvas::frameTick < 10000; ++i) {
    app.frame();
    if (HostDispatcher::pendingCount() == 0 && i > 30) break;
  }
  HostCanvas::onPointerMoved(252, 135);      // hover the first reward item: its popup shows
  for (int i = 0; i < 30; ++i) app.frame();  // warm-up: texts rendered, lines wrapped, buffers grown

  ClientApp::Stats before = app.stats();
  uint64_t allocations = 0;
  {
    // The game thread's only: the embedded server's and the connection's threads allocate as they like.
    AllocationCounter::Scope heap(AllocationCounter::Scope::Of::thisThread);
    for (int i = 0; i < 120; ++i) app.frame();
    allocations = heap.read().count;
  }
  ClientApp::Stats after = app.stats();

  EXPECT_EQ(after.textRenders, before.textRenders);
  EXPECT_EQ(after.textTexturesCreated, before.textTexturesCreated);
  EXPECT_EQ(after.imageTexturesCreated, before.imageTexturesCreated);
  EXPECT_EQ(allocations, 0u) << "allocations in 120 steady frames";
  long kb = residentKb();
  EXPECT_GT(kb, 0);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // The sanitizers' shadow memory is not the client's.
  EXPECT_LT(kb, 100 * 1024) << "resident set " << kb << " kB";
#endif
}
