// The real client, headless: a steady frame of the open welfare panel (with an item popup), and of a
// crowded map, renders no text, creates no texture and allocates nothing on the game thread; the
// process stays small.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "client/ClientApp.h"
#include "host/HostHooks.h"
#include "host/game/HostWorldView.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostDispatcher.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/CrowdedMap.h"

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

// The crowded map in play: 60 monsters on screen fighting the character, 20 players walking, 100
// drops, damage numbers rising. A frame that changed no text and sent no request renders no text,
// makes no texture and allocates nothing on the game thread; the world view draws the monsters on
// screen and those of the far crowd cost it nothing.
TEST(ClientSteadyFrame, CrowdedMapRendersAndAllocatesNothingInFramesThatChangeNoText) {
  ::setenv("XDG_DATA_HOME", ::testing::TempDir().c_str(), 1);
  ClientOptions o;
  o.headless = true;
  o.zoom = 2;
  o.embeddedAnyPort = true;
  ClientApp app(o);
  std::string error;
  ASSERT_TRUE(app.start(error)) << error;
  app.frame();
  ASSERT_TRUE(CrowdedMap::putUp(app));
  uint64_t sent = 0;
  auto& sentHook = HostHooks::table().requestSent;
  sentHook = [inner = sentHook, &sent](const HostMessage& m) {
    ++sent;
    if (inner) inner(m);
  };

  for (const bool far : {false, true}) {
    SCOPED_TRACE(far ? "600 monsters, 60 on screen" : "60 monsters");
    if (far) {
      ASSERT_TRUE(CrowdedMap::addFar(app));
    }
    for (int i = 0; i < 60; ++i) app.frame();  // warm-up: the names and the first numbers rendered
    int steady = 0, numbersSeen = 0;
    uint64_t renders = 0, textures = 0, allocations = 0;
    std::string texts = CrowdedMap::changingTexts();
    for (int i = 0; i < 120; ++i) {
      CrowdedMap::strike(i);
      const ClientApp::Stats before = app.stats();
      const uint64_t sentBefore = sent;
      const uint64_t heapBefore = AllocationCounter::nowOnThisThread().count;
      app.frame();
      const uint64_t heap = AllocationCounter::nowOnThisThread().count - heapBefore;
      const ClientApp::Stats after = app.stats();
      std::string now = CrowdedMap::changingTexts();
      numbersSeen += now.find('-') != std::string::npos;
      if (now != texts || sent != sentBefore) {
        texts = std::move(now);
        continue;
      }
      ++steady;
      renders += after.textRenders - before.textRenders;
      textures += after.textTexturesCreated - before.textTexturesCreated +
                  static_cast<uint64_t>(after.imageTexturesCreated - before.imageTexturesCreated);
      allocations += heap;
    }
    EXPECT_TRUE(CrowdedMap::shows()) << HostWorldView::monstersDrawn << " monsters drawn";
    EXPECT_LE(HostWorldView::monstersDrawn, CrowdedMap::kOnScreenMonsters) << "none of the far crowd";
    EXPECT_GT(numbersSeen, 0) << "damage numbers rose";
    EXPECT_GE(steady, 40) << "frames that changed no text";
    EXPECT_EQ(renders, 0u);
    EXPECT_EQ(textures, 0u);
    EXPECT_EQ(allocations, 0u) << "allocations in " << steady << " steady frames";
  }
}
