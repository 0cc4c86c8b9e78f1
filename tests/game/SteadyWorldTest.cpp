// A steady frame of the game screen's world allocates nothing: the pictures are looked up once, the
// map line is built when the map changes, and only what is on screen is visited. Counted with a
// replaced global operator new, in a process of its own.
#include "host/draw/HostGraphics.h"
#include "host/ui/HostBagPage.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostPanelPages.h"
#include "tests/game/GameTestHost.h"
#include "tests/support/AllocationCounter.h"

namespace {

struct SteadyHost : GameHost {
  SteadyHost() {
    HostItemTemplates::add({50, "Bình Máu Nhỏ", 101, "", 0});
    HostGameScreen::npcs = {{7, 300, kGroundY, "Bà Lụa"}, {7, 1300, kGroundY, "Xa"}};
    HostGameScreen::monsters = {{1, 1, 400, kGroundY, 5, 10, false}, {2, 1, 1350, kGroundY, 10, 10, false}};
    HostGameScreen::itemsOnMap = {{1, 50, 250, kGroundY}, {2, 999, 260, kGroundY}};
    me().hp = 30, me().hpMax = 100;
    me().bag = {nullptr, std::make_shared<HostItem>()};
    me().bag[1]->template_ = HostItemTemplates::get(50);
    me().bag[1]->quantity = 7;
    HostPanelPages::install(panel);
  }
  // Frames through the real loop on a backend that keeps nothing.
  long allocationsOver(int n) {
    frames(30);  // the camera settles, the pictures are looked up
    AllocationCounter::Scope heap;
    for (int i = 0; i < n; ++i) {
      HostCanvas::frame(quiet);
      clock.advance(16);
    }
    return static_cast<long>(heap.read().count);
  }
  NullBackend null;
  HostGraphics quiet{null};
};

TEST(SteadyWorld, StandingStillAllocatesNothing) {
  SteadyHost host;
  EXPECT_EQ(host.allocationsOver(60), 0);
}

TEST(SteadyWorld, TheOpenChatFieldAllocatesNothing) {
  SteadyHost host;
  HostChatField::instance().startChat(HostGameScreen::instance, "");
  HostCanvas::onTextInput("xin chào các bạn");
  EXPECT_EQ(host.allocationsOver(60), 0);
}

TEST(SteadyWorld, TheOpenBagPageAllocatesNothing) {
  SteadyHost host;
  host.panel.setTypeMain();
  host.panel.show();
  EXPECT_EQ(host.allocationsOver(60), 0);
}

}  // namespace
