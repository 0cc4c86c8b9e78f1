// The player's character under keys and taps: walls, ground, jumps, the position reports, taps that
// belong to others, and the map change at an exit.
#include <functional>

#include "host/HostHooks.h"
#include "host/toolkit/HostModTools.h"
#include "tests/game/GameTestHost.h"

namespace {

using PC = HostPlayerControl;

// Moves the character by held keys, taps and places written straight into it, then reads its
// position and the commands the connection recorded. Each test builds a GameHost with the
// character at x 200 on the ground, a wall at 720 and three exits. Input takes effect while frames
// run, so a test presses or taps, runs frames and then checks. Walking, position reports and map
// changes share HostPlayerControl's static state, such as the walk target and the airborne flag.
TEST(Walking, KeysWalkUntilAWallOrTheMapsEdge) {
  GameHost host;
  GameHost::me().x = 600;
  host.hold(HostKey::CODE_RIGHT, 2);
  EXPECT_EQ(GameHost::me().x, 600 + PC::kWalkSpeed);  // the keys act from the frame after the press
  EXPECT_EQ(GameHost::me().direction, 1);
  host.hold(HostKey::CODE_RIGHT, 60);
  // The body's right side stops at the wall's face.
  EXPECT_EQ(GameHost::me().x, GameHost::kWallLeft - PC::kHalfWidth - 1);
  EXPECT_EQ(GameHost::me().y, GameHost::kGroundY);

  GameHost::me().x = 800;
  host.frame();
  host.hold(HostKey::CODE_LEFT, 40);
  // The wall fills pixels 720 to 743, so from this side the first free pixel is 744. That is why
  // there is no extra 1 here, unlike the stop on the left side.
  EXPECT_EQ(GameHost::me().x, GameHost::kWallLeft + 24 + PC::kHalfWidth);  // the wall's right face
  EXPECT_EQ(GameHost::me().direction, -1);

  GameHost::me().x = 1400;
  host.frame();
  host.hold(HostKey::CODE_RIGHT, 20);
  EXPECT_EQ(GameHost::me().x, 60 * 24 - 1);  // the last pixel the server accepts
}

// Left is pressed first and Right second; neither the earlier nor the later key may win.
TEST(Walking, BothArrowsHeldGoNowhere) {
  GameHost host;
  HostCanvas::pressKey(HostKey::CODE_LEFT);
  HostCanvas::pressKey(HostKey::CODE_RIGHT);
  host.frames(10);
  EXPECT_EQ(GameHost::me().x, 200);
}

TEST(Walking, FallsOntoTheGroundAndJumpsBackToIt) {
  GameHost host;
  GameHost::me().y = 100;
  host.frames(40);
  EXPECT_EQ(GameHost::me().y, GameHost::kGroundY);
  // The flag has to clear on landing, not just the height match.
  EXPECT_FALSE(PC::airborne);

  // A position inside the ground is lifted onto its top.
  GameHost::me().y = GameHost::kGroundY + 7;
  host.frame();
  EXPECT_EQ(GameHost::me().y, GameHost::kGroundY);

  host.key(HostKey::CODE_UP);
  // y grows downward, so the highest point of the jump is the smallest y seen.
  int highest = GameHost::me().y;
  for (int i = 0; i < 40; ++i) {
    host.frame();
    highest = std::min(highest, GameHost::me().y);
  }
  // The peak must be above y 272, more than 40 px over the ground.
  EXPECT_LT(highest, GameHost::kGroundY - 40);
  EXPECT_EQ(GameHost::me().y, GameHost::kGroundY);
  EXPECT_EQ(GameHost::me().x, 200);
}

TEST(Walking, AJumpClearsTheWallThatWalkingCannot) {
  GameHost host;
  GameHost::me().x = 690;
  host.frame();
  // Right stays held through the jump, so the push against the wall turns into movement once the
  // feet are above its top, two tiles or 48 px over the ground.
  HostCanvas::pressKey(HostKey::CODE_RIGHT);
  host.frames(10);
  // Shows first that walking alone gets stuck here, so passing the wall later is due to the jump.
  ASSERT_EQ(GameHost::me().x, GameHost::kWallLeft - PC::kHalfWidth - 1);
  host.key(HostKey::CODE_UP);
  host.frames(30);
  HostCanvas::releaseKey(HostKey::CODE_RIGHT);
  host.frames(20);
  EXPECT_GT(GameHost::me().x, GameHost::kWallLeft + 24);
  EXPECT_EQ(GameHost::me().y, GameHost::kGroundY);
}

// With nothing to land on, a fall would not end, so the character has to stay at the height it was
// given and report nothing.
TEST(Walking, AMapWithoutTerrainLeavesTheServersPlace) {
  GameHost host;
  HostTileMap::setSize(60, 16);  // no blocking tile anywhere
  GameHost::me().y = 100;
  host.frames(20);
  EXPECT_EQ(GameHost::me().y, 100);
  EXPECT_EQ(host.count(HostCmd::CHAR_MOVE), 0);
}

TEST(Reports, WhileWalkingAtMostEvery200MsAndOnceOnStopping) {
  GameHost host;
  host.frame();
  // The starting place came from outside and is not reported.
  ASSERT_TRUE(host.connection.sent.empty());
  HostCanvas::pressKey(HostKey::CODE_RIGHT);
  std::vector<int64_t> at;
  for (int i = 0; i < 70; ++i) {
    size_t before = host.connection.sent.size();
    // Read before the frame, so a report is stamped with the time at which its frame began.
    int64_t now = HostClock::nowMillis();
    host.frame();
    // Looks just at what this frame added, and skips commands other than moves.
    for (size_t k = before; k < host.connection.sent.size(); ++k)
      if (host.connection.sent[k].cmd == HostCmd::CHAR_MOVE) at.push_back(now);
  }
  HostCanvas::releaseKey(HostKey::CODE_RIGHT);
  ASSERT_GE(at.size(), 4u);
  for (size_t k = 1; k < at.size(); ++k) EXPECT_GE(at[k] - at[k - 1], PC::kReportIntervalMs);
  EXPECT_LE(at.back() - at.front(), 70 * 16);
  // 70 frames of 16 ms are 1120 ms, and 1120 / 250 gives at least 4 reports. At 16 ms a frame, a
  // 200 ms interval comes due after 208 ms, so the bound leaves some slack.
  EXPECT_GE(static_cast<int>(at.size()), 70 * 16 / 250) << "reports keep coming while walking";

  host.frames(3);  // the walk ends and its last place is sent
  const TestConnection::Sent* last = host.lastOf(HostCmd::CHAR_MOVE);
  ASSERT_NE(last, nullptr);
  // The final report must hold the place where the walk ended, or the server would keep an older
  // one.
  EXPECT_EQ(GameHost::movePosition(*last), std::make_pair(GameHost::me().x, GameHost::kGroundY));
  size_t settled = host.connection.sent.size();
  host.frames(100);
  EXPECT_EQ(host.connection.sent.size(), settled) << "standing still sends nothing";
}

TEST(Reports, APlaceSetFromOutsideIsNotSentBack) {
  GameHost host;
  host.frame();
  HostModTools::moveTo(500, GameHost::kGroundY);  // reports itself
  ASSERT_EQ(host.count(HostCmd::CHAR_MOVE), 1);
  host.frames(20);
  // The control has to accept the new place as already known; treating the jump in x as a walk
  // would send a second report.
  EXPECT_EQ(host.count(HostCmd::CHAR_MOVE), 1);
}

TEST(Taps, ATapOnTheGroundWalksThere) {
  GameHost host;
  host.frame();
  host.tap(500, 300);  // camera at (0, 24): map x 500
  host.frames(100);
  EXPECT_EQ(GameHost::me().x, 500);
  EXPECT_EQ(GameHost::me().direction, 1);
  const TestConnection::Sent* last = host.lastOf(HostCmd::CHAR_MOVE);
  ASSERT_NE(last, nullptr);
  // The destination itself was reported, not just a point on the way.
  EXPECT_EQ(GameHost::movePosition(*last).first, 500);

  // A walk toward a wall ends at it; the keys take over from a tapped walk.
  host.tap(639, 300);
  // Enough for the tapped walk to be under way when the key interrupts it.
  host.frames(3);
  HostCanvas::pressKey(HostKey::CODE_LEFT);
  host.frames(5);
  HostCanvas::releaseKey(HostKey::CODE_LEFT);
  host.frames(100);
  // If the tapped walk had survived the key, the 100 frames would have carried it well past 520.
  EXPECT_LT(GameHost::me().x, 520);
  // -1 means that no walk target is set.
  EXPECT_EQ(PC::targetX, -1);
}

TEST(Taps, TapsTakenElsewhereDoNotWalk) {
  GameHost host;
  int jumps = 0;
  HostModTools::showJumpButtons = true;
  HostHooks::table().waypointJump = [&jumps](int) { ++jumps; };
  // Asked from the toolkit, so the tap lands on the button wherever it is laid out.
  const HostModTools::Rect jump = HostModTools::jumpButtonRect(1);
  struct Case {
    const char* what;
    int x, y;
    bool hub, panel;
  } cases[] = {
      {"the hub", 500, 300, true, false},
      {"a toolkit button", jump.x + 5, jump.y + 5, false, false},
      {"the HUD's status panel", 100, 20, false, false},
      {"the side panel", 100, 200, false, true},
  };
  host.frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A true result tells the game that the hub has taken the pointer.
    if (c.hub) HostHooks::table().updatePointer = [] { return true; };
    if (c.panel) host.panel.show();
    host.tap(c.x, c.y);
    host.frames(40);
    EXPECT_EQ(GameHost::me().x, 200);
    EXPECT_EQ(host.count(HostCmd::CHAR_MOVE), 0);
    // The hook and the panel are undone after each case, so the next tap is blocked by its own
    // cause alone.
    HostHooks::table().updatePointer = nullptr;
    host.panel.hideNow();
  }
  // The toolkit button did its job exactly once, and the other taps did not reach it.
  EXPECT_EQ(jumps, 1);
}

TEST(Taps, ATapOnTheInvitationsButtonsIsTheInvitations) {
  // Keeps the two commands and does nothing else. As its update is empty, the popup cannot use up
  // the tap itself; the walking code has to notice the buttons.
  struct Popup : HostYesNoPopup {
    void setPopUp(const std::string&, HostCommandPtr yes, HostCommandPtr no) override {
      cmdYes = std::move(yes), cmdNo = std::move(no);
    }
    void update() override {}
    void paint(HostGraphics&) override {}
  };
  GameHost host;
  auto popup = std::make_shared<Popup>();
  popup->setPopUp("", std::make_shared<HostCommand>("Có", nullptr, 0),
                  std::make_shared<HostCommand>("Không", nullptr, 0));
  // The tap at (510, 70) falls 10 px inside this button's corner.
  popup->cmdNo->x = 500, popup->cmdNo->y = 60;
  HostGameScreen::yesNoPopup = popup;
  host.frame();
  host.tap(510, 70);
  host.frames(40);
  EXPECT_EQ(GameHost::me().x, 200);
}

TEST(Exits, UpInAnExitAsksForTheMapChange) {
  struct Case {
    // 630 is in the door (600 to 660), 930 in the offline exit (900 to 960), 20 in the edge exit
    // (0 to 40) and 300 in none.
    int x;
    int8_t cmd;  // 0: no map change, a jump
  } cases[] = {{630, HostCmd::CHANGE_MAP}, {930, HostCmd::MAP_OFFLINE}, {20, HostCmd::CHANGE_MAP}, {300, 0}};
  GameHost host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    GameHost::me().x = c.x;
    host.frames(40);
    // One host serves all the cases, so the clock is moved past the retry time or the previous
    // case's request would hold this one back.
    host.clock.advance(2 * PC::kMapChangeRetryMs);
    // Drops the reports caused by moving the character, so the counts belong to this key press.
    host.connection.sent.clear();
    host.key(HostKey::CODE_UP);
    host.frame();
    int changes = host.count(HostCmd::CHANGE_MAP) + host.count(HostCmd::MAP_OFFLINE);
    if (c.cmd == 0) {
      EXPECT_EQ(changes, 0);
      // Outside an exit the same key has its ordinary meaning.
      EXPECT_TRUE(PC::airborne);
      continue;
    }
    ASSERT_EQ(changes, 1);
    EXPECT_EQ(host.connection.sent.back().cmd, c.cmd);
    EXPECT_FALSE(PC::airborne);
    // The player waits for the map in the please-wait.
    EXPECT_TRUE(HostCanvas::pleaseWaitShown());
    // Pressed again at once: one request is enough.
    host.key(HostKey::CODE_UP);
    EXPECT_EQ(host.count(c.cmd), 1);
    HostCanvas::endPleaseWait();  // this test's world never sends the map
  }
}

TEST(Exits, TheServerKnowsThePlaceBeforeTheRequest) {
  GameHost host;
  // 10 px short of the door, so the place must change before the request is made.
  GameHost::me().x = 590;
  host.frame();
  HostCanvas::pressKey(HostKey::CODE_RIGHT);
  host.frames(4);  // into the door, reports not due yet
  HostCanvas::releaseKey(HostKey::CODE_RIGHT);
  host.key(HostKey::CODE_UP);
  const TestConnection::Sent* move = host.lastOf(HostCmd::CHAR_MOVE);
  ASSERT_NE(move, nullptr);
  // The request is the last message sent, so the move found above went out before it.
  ASSERT_EQ(host.connection.sent.back().cmd, HostCmd::CHANGE_MAP);
  EXPECT_EQ(GameHost::movePosition(*move).first, GameHost::me().x);
}

TEST(Exits, ATapOnAnExitWalksIntoItAndAsks) {
  GameHost host;
  host.frame();
  host.tap(630, 230);  // the door's label
  host.frames(5);
  // The request must wait for the arrival; the door is still 400 px away when the tap is made.
  EXPECT_EQ(host.count(HostCmd::CHANGE_MAP), 0);
  host.frames(200);
  EXPECT_EQ(GameHost::me().x, 630);
  // One request, although frames go on running after the arrival.
  ASSERT_EQ(host.count(HostCmd::CHANGE_MAP), 1);
  EXPECT_EQ(host.connection.sent.back().cmd, HostCmd::CHANGE_MAP);
}

TEST(Exits, WalkingAgainstTheEdgeInASideExitGoesThroughItOnce) {
  GameHost host;
  GameHost::me().x = 30;
  host.frame();
  // The key stays held long after x reaches 0, so pushing on at the edge must not ask again.
  host.hold(HostKey::CODE_LEFT, 80);
  EXPECT_EQ(GameHost::me().x, 0);
  EXPECT_EQ(host.count(HostCmd::CHANGE_MAP), 1);
}

TEST(Exits, ANewMapEndsTheWalk) {
  GameHost host;
  host.frame();
  host.tap(600, 300);
  host.frames(3);
  ASSERT_GE(PC::targetX, 0);
  // The map changes under a walk that still has its target.
  HostTileMap::mapID = 2;
  GameHost::me().x = 100;
  host.frames(40);
  // The old target at 600 belongs to the previous map; keeping it would walk the character away
  // from its new place.
  EXPECT_EQ(GameHost::me().x, 100);
  EXPECT_EQ(PC::targetX, -1);
}

}  // namespace
