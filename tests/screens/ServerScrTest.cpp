// The server chooser: grid columns by width, key moves and clamps, the Vietnamese list, touch
// selection, the select key, the scrolling background and its pick from the clock.
#include <gtest/gtest.h>

#include "host/game/HostServerList.h"
#include "host/game/HostTileMap.h"
#include "host/net/HostSession.h"
#include "resources/mResources.h"
#include "screens/ServerScr.h"
#include "tests/support/TestHost.h"

namespace {

// A screen the chooser hands over to; counts its arrivals.
class ListScreen : public HostScreen {
 public:
  void switchToMe() override {
    ++arrivals;
    HostScreen::switchToMe();
  }
  int arrivals = 0;
};

// The chooser reaches the list screen and the connect hook through statics. The hook captures this
// and the pointer aims at a member, so the destructor clears both; left set, they would dangle
// into the next test.
struct ServerHost : TestHost {
  ServerHost() {
    mResources::loadLanguague(0);
    HostCanvas::serverListScreen = &list;
    HostServerList::onSelectServer = [this] { ++connects; };
  }
  ~ServerHost() {
    HostCanvas::serverListScreen = nullptr;
    HostServerList::onSelectServer = nullptr;
  }
  void servers(const std::string& list) { HostServerList::apply(HostServerList::parse(list)); }
  ListScreen list;
  int connects = 0;
};

// A server's last number is its language, 0 putting it on the Vietnamese list. Five entries leave
// a hole in a grid of three columns: the second row holds only positions 3 and 4.
const char* kFiveVietnamese = "S1:a:1:0,S2:a:2:0,S3:a:3:0,S4:a:4:0,S5:a:5:0,0,0";

}  // namespace

TEST(ServerScr, ColumnsAt243And244Pixels) {
  ServerHost host;
  host.servers(kFiveVietnamese);
  struct Case {
    int width;
    const char* list;
    int columns;
  };
  // Three cells of 81 px take 243 px, yet a screen exactly that wide still gets two columns; one
  // more pixel gives three. The 640 px case has the room but only two servers, so their count
  // limits the columns.
  for (Case c : {Case{243, kFiveVietnamese, 2}, Case{244, kFiveVietnamese, 3}, Case{640, "A:a:1:0,B:b:2:0,0,0", 2}}) {
    HostCanvas::setSize(c.width, 360);
    host.servers(c.list);
    ServerScr s;
    s.switchToMe();
    EXPECT_EQ(s.numw, c.columns) << c.width;
    int size = s.vecServer.size();
    // Rounds up so that a part-filled row counts: five entries give 6 / 2 = 3 rows in two columns
    // and 7 / 3 = 2 rows in three.
    int rows = (size + c.columns - 1) / c.columns;
    EXPECT_EQ(s.numh, rows);
    for (int i = 0; i < size; ++i) {
      const HostCommand& e = *s.vecServer.elementAt(i);
      // The grid's whole extent is halved in integers. At 244 px with three columns, x starts at
      // 122 - 243 / 2 = 1 and goes on to 82 and 163; its two rows lie at 180 - 31 = 149 and 180.
      EXPECT_EQ(e.x, c.width / 2 + 81 * (i % c.columns) - (c.columns * 81) / 2) << c.width << " entry " << i;
      EXPECT_EQ(e.y, 180 + 31 * (i / c.columns) - (rows * 31) / 2) << c.width << " entry " << i;
      EXPECT_EQ(e.actionId, ServerScr::icmd + i);
    }
  }
}

TEST(ServerScr, KeyMovesStayInRowAndColumnAndClampOnFiveEntries) {
  ServerHost host;
  HostCanvas::setSize(320, 240);
  host.servers(kFiveVietnamese);
  HostServerList::selectedIndex = 2;
  ServerScr s;
  s.switchToMe();
  ASSERT_EQ(s.numw, 3);
  struct Step {
    int code;
    int expected;
  };
  // Each step starts where the last one ended, so their order matters. The grid is 0 1 2 over 3 4:
  // down from 2 aims at 5, which does not exist, and ends on 4.
  const Step steps[] = {
      {HostKey::CODE_RIGHT, 2},  // end of the row: no wrap
      {HostKey::CODE_DOWN, 4},   // onto the missing cell: clamped to the last entry
      {HostKey::CODE_RIGHT, 4},  // the last entry
      {HostKey::CODE_DOWN, 4},   // last row
      {HostKey::CODE_LEFT, 3},  {HostKey::CODE_LEFT, 3},  {HostKey::CODE_UP, 0},
      {HostKey::CODE_UP, 0},    {HostKey::CODE_RIGHT, 1},
  };
  for (const Step& st : steps) {
    host.key(st.code);
    EXPECT_EQ(s.mainSelect, st.expected) << st.code;
  }
  // The focus blinks 4 frames on, 6 off, and the select key follows it from the next frame.
  int on = 0;
  // Ten frames are one whole blink period, so the count is 4 whatever phase the blink starts in.
  for (int i = 0; i < 10; ++i) {
    host.frame();
    on += s.vecServer.elementAt(1)->focused;
    EXPECT_FALSE(s.vecServer.elementAt(0)->focused);
  }
  EXPECT_EQ(on, 4);
  ASSERT_TRUE(s.center);
  EXPECT_EQ(s.center->caption, "Chọn");
  EXPECT_EQ(s.center->actionId, ServerScr::icmd + 1);
  // Fire selects the focused server and hands over to the server-list screen.
  host.key(HostKey::CODE_FIRE);
  EXPECT_EQ(HostServerList::selectedIndex, 1);
  EXPECT_EQ(host.connects, 1);
  EXPECT_EQ(host.list.arrivals, 1);
  EXPECT_EQ(HostCanvas::currentScreen, &host.list);
  EXPECT_EQ(host.connection.clearCount, 1);
}

TEST(ServerScr, SavedIndexPastTheGridClampsOnTheNextFrame) {
  ServerHost host;
  host.servers("A:a:1:0,B:b:2:1,C:c:3:0,0,0");
  HostServerList::selectedIndex = 2;  // host index 2 is grid position 1 of the Vietnamese list
  ServerScr s;
  s.switchToMe();
  // Opening takes the saved index as it stands; the first frame brings it down to the last grid
  // position, 2 - 1 = 1.
  EXPECT_EQ(s.mainSelect, 2);
  host.frame();
  EXPECT_EQ(s.mainSelect, 1);
  ASSERT_EQ(s.vecServer.size(), 2);
  EXPECT_EQ(s.vecServer.elementAt(1)->caption, "C");
}

TEST(ServerScr, OpensOnTheVietnameseListOnly) {
  ServerHost host;
  host.servers("A:a:1000:0,B:b:2000:1,0,1");
  ServerScr s;
  s.switchToMe();
  ASSERT_EQ(s.vecServer.size(), 1);
  EXPECT_EQ(s.vecServer.elementAt(0)->caption, "A");
  host.frame();
  EXPECT_NE(host.backend.findText("A"), nullptr);
  EXPECT_EQ(host.backend.findText("B"), nullptr);
  EXPECT_EQ(host.backend.findText("VIỆT NAM"), nullptr);
  EXPECT_EQ(s.cmdGlobal->caption, "VIỆT NAM");
  EXPECT_EQ(s.cmdVietNam->caption, "GLOBAL");
  // This action swaps the grid to the other language. B is at grid position 0, but its action
  // keeps its index in the full list, 1.
  s.perform(97, 0);
  ASSERT_EQ(s.vecServer.size(), 1);
  EXPECT_EQ(s.vecServer.elementAt(0)->caption, "B");
  EXPECT_EQ(s.vecServer.elementAt(0)->actionId, ServerScr::icmd + 1);
}

TEST(ServerScr, EmptyGridKeepsFocusOffAndFirePerformsNothing) {
  ServerHost host;
  host.servers("B:b:2000:1,0,0");
  ServerScr s;
  s.switchToMe();
  host.key(HostKey::CODE_FIRE);
  // The last position of an empty grid is its size less one, -1, so there is no entry for fire to
  // perform.
  EXPECT_EQ(s.mainSelect, -1);
  EXPECT_EQ(host.connects, 0);
  EXPECT_FALSE(s.center);
  EXPECT_EQ(host.backend.ofKind(DrawCall::Text).size(), 0u);
}

TEST(ServerScr, TouchTapSelectsAtOnceWithoutSelectKey) {
  ServerHost host;
  HostCanvas::isTouch = true;
  host.servers("A:a:1:0,B:b:2:0,C:c:3:0,0,0");
  ServerScr s;
  s.switchToMe();
  host.frame();
  EXPECT_FALSE(s.center);
  for (const auto& e : s.vecServer) EXPECT_FALSE(e->focused);
  const HostCommand& c = *s.vecServer.elementAt(2);
  host.press(c.x + 5, c.y + 5);
  EXPECT_EQ(HostServerList::selectedIndex, 2);
  EXPECT_EQ(host.connects, 1);
  EXPECT_EQ(HostCanvas::currentScreen, &host.list);
  HostCanvas::isTouch = false;
}

TEST(ServerScr, BackgroundScrollsAndWrapsAfterThreeWidths) {
  ServerHost host;
  HostCanvas::setSize(100, 200);
  host.servers(kFiveVietnamese);
  ServerScr s;
  EXPECT_EQ(HostGameScreen::cameraX, 100);
  EXPECT_EQ(HostGameScreen::cameraY, 200);
  s.switchToMe();
  // One pixel a frame: 100 + 300 = 400 is still allowed, and the next frame goes back to 100
  // instead of 401.
  host.frames(300);
  EXPECT_EQ(HostGameScreen::cameraX, 400);
  host.frame();
  EXPECT_EQ(HostGameScreen::cameraX, 100);
}

TEST(ServerScr, BackgroundIsTheClockModNineWithFiveAndSixShownAsFour) {
  ServerHost host;
  struct Case {
    int64_t nowMs;
    int background;
  };
  // The last rows are past 32 bits: the pick takes the remainder of the whole millisecond count.
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{4, 4}, Case{5, 4}, Case{6, 4}, Case{7, 7}, Case{8, 8}, Case{9, 0},
                 Case{14, 4}, Case{1'700'000'000'000, 8}, Case{1'700'000'000'006, 4}, Case{1'700'000'000'008, 7}}) {
    host.clock.set(c.nowMs);
    // A value no case expects, so the last case's result cannot pass for this one's. For the large
    // counts, 1'700'000'000'000 leaves 8; 6 more makes 14, remainder 5, shown as 4; 8 more makes
    // 16, remainder 7.
    HostTileMap::backgroundId = -1;
    ServerScr s;
    EXPECT_EQ(HostTileMap::backgroundId, c.background) << c.nowMs;
  }
}
