// The real client, headless: a steady frame of the open welfare panel (with an item popup) renders no
// text, creates no texture and allocates nothing on the game thread, and no frame of a crowded map in
// a fight or of the boss lines allocates there; the process stays small.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "client/ClientApp.h"
#include "host/HostHooks.h"
#include "host/game/HostCombat.h"
#include "host/game/HostTileMap.h"
#include "host/game/HostWorldView.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostDispatcher.h"
#include "host/toolkit/HostModTools.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ContentNames.h"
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

// The client of these tests: headless at zoom 2 with its embedded servers on ports of their own, its
// records in the test's folder.
ClientOptions headlessClient() {
  ::setenv("XDG_DATA_HOME", ::testing::TempDir().c_str(), 1);
  ClientOptions o;
  o.headless = true;
  o.embeddedAnyPort = true;
  o.zoom = 2;
  return o;
}

}  // namespace

TEST(ClientSteadyFrame, WelfarePanelWithPopupCostsNoTextureNoTextRenderNoAllocation) {
  ClientApp app(headlessClient());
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
// drops, damage numbers rising. Once warmed up, no frame allocates on the game thread: not one that
// sends an attack, nor one that shows a new damage number. A frame that changed no text renders no
// text and makes no texture (a new damage number is drawn from the digits already made); the world
// view draws the monsters on screen and those of the far crowd cost it nothing.
TEST(ClientSteadyFrame, CrowdedMapAllocatesNothingInAnyFrameAndRendersNothingNew) {
  ClientApp app(headlessClient());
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
    // Warm-up in play: the names rendered, attacks sent, every kind of number shown, buffers grown.
    ASSERT_TRUE(CrowdedMap::warmUp(app)) << "numbers on a monster and on the character";
    int steady = 0, attackFrames = 0, numberFrames = 0;
    uint64_t renders = 0, textures = 0, allocations = 0;
    std::string texts = CrowdedMap::changingTexts();
    for (int i = 0; i < 120; ++i) {
      CrowdedMap::strike(i);
      const ClientApp::Stats before = app.stats();
      const uint64_t sentBefore = sent;
      const size_t numberBefore = HostCombat::nextNumber;
      const uint64_t heapBefore = AllocationCounter::nowOnThisThread().count;
      app.frame();
      allocations += AllocationCounter::nowOnThisThread().count - heapBefore;
      const ClientApp::Stats after = app.stats();
      attackFrames += sent != sentBefore;
      numberFrames += HostCombat::nextNumber != numberBefore;
      std::string now = CrowdedMap::changingTexts();
      if (now != texts) {
        texts = std::move(now);
        continue;
      }
      ++steady;
      renders += after.textRenders - before.textRenders;
      textures += after.textTexturesCreated - before.textTexturesCreated +
                  static_cast<uint64_t>(after.imageTexturesCreated - before.imageTexturesCreated);
    }
    EXPECT_TRUE(CrowdedMap::shows()) << HostWorldView::monstersDrawn << " monsters drawn";
    EXPECT_LE(HostWorldView::monstersDrawn, CrowdedMap::kOnScreenMonsters) << "none of the far crowd";
    EXPECT_GT(attackFrames, 0) << "attacks sent";
    EXPECT_GT(numberFrames, 0) << "damage numbers rose";
    EXPECT_GE(steady, 40) << "frames that changed no text";
    EXPECT_EQ(renders, 0u);
    EXPECT_EQ(textures, 0u);
    EXPECT_EQ(allocations, 0u) << "allocations in 120 frames, " << attackFrames << " of them sent an attack and "
                               << numberFrames << " showed a new damage number";
  }
}

// The game screen with five boss lines: each line's time changes once a second, so its text is
// rendered anew then; no frame allocates on the game thread, those that render a line's new second
// included.
TEST(ClientSteadyFrame, BossLinesAllocateNothingInAnyFrame) {
  ClientApp app(headlessClient());
  std::string error;
  ASSERT_TRUE(app.start(error)) << error;
  app.frame();
  HostModTools::showBossNotifications = true;
  for (int i = 0; i < 5; ++i) {
    const std::string map = i == 0 && !HostTileMap::mapName.empty() ? HostTileMap::mapName
                                                                    : ContentNames::kMaps[static_cast<size_t>(i) % 3];
    HostModTools::onVipChat(std::string("BOSS ") + ContentNames::kBosses[static_cast<size_t>(i)] +
                            " vừa xuất hiện tại " + map + " khu vực " + std::to_string(i * 3));
    for (int f = 0; f < 30; ++f) app.frame();  // the lines arrive half a second apart
  }
  ASSERT_EQ(HostModTools::bossList.size(), 5);
  for (int i = 0; i < 60; ++i) app.frame();  // warm-up

  const ClientApp::Stats before = app.stats();
  uint64_t allocations = 0;
  {
    AllocationCounter::Scope heap(AllocationCounter::Scope::Of::thisThread);
    for (int i = 0; i < 180; ++i) app.frame();  // three seconds: every line's time changes thrice
    allocations = heap.read().count;
  }
  EXPECT_GE(app.stats().textRenders - before.textRenders, 10u) << "the lines' new seconds rendered";
  EXPECT_EQ(HostModTools::bossList.size(), 5);
  EXPECT_EQ(allocations, 0u) << "allocations in 180 frames";
}
