// A steady frame of the game screen's world allocates nothing: the pictures are looked up once, the
// map line is built when the map changes, and only what is on screen is visited. Counted with a
// replaced global operator new, in a process of its own.
#include "host/draw/HostGraphics.h"
#include "host/game/HostPlayerMessages.h"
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

// A player in view speaks again and again (the server's players do every few seconds): each new line
// is read into buffers kept for it, so once they have held as long a line, a line and the frames
// that show it allocate nothing.
TEST(SteadyWorld, ANewLineOfAPlayerInViewAllocatesNothing) {
  SteadyHost host;
  HostCharacter other;
  other.charId = 77, other.name = "Nắng Sớm", other.x = 420, other.y = GameHost::kGroundY;
  HostGameScreen::charsInMap = {other};
  ++HostGameScreen::charsStamp;
  std::vector<HostMessagePtr> lines;
  for (int i = 0; i < 4; ++i) {
    lines.push_back(std::make_unique<HostMessage>(HostCmd::PLAYER_CHAT));
    lines.back()->writer().writeInt(77);
    lines.back()->writer().writeUTF("Ai đi săn Nấm Độc với mình không? Lần " + std::to_string(10 + i));
    lines.back()->rewind();
  }
  HostPlayerMessages::onChat(*lines[0]);
  host.frames(2);
  uint64_t allocations = 0;
  {
    AllocationCounter::Scope heap;
    for (size_t i = 1; i < lines.size(); ++i) {
      HostPlayerMessages::onChat(*lines[i]);
      HostCanvas::frame(host.quiet);
    }
    allocations = heap.read().count;
  }
  EXPECT_EQ(HostGameScreen::charsInMap[0].saying, "Ai đi săn Nấm Độc với mình không? Lần 13");
  EXPECT_EQ(allocations, 0u);
}

}  // namespace
