// The world view through the frame loop: the camera, what is drawn (and what is not), the figures'
// pictures, the exits' labels, the smoke and the HUD.
#include <algorithm>

#include "host/HostHooks.h"
#include "host/game/HostGameHud.h"
#include "host/game/HostWorldView.h"
#include "host/ui/HostEffects.h"
#include "tests/game/GameTestHost.h"

namespace {

// Sets the static world state, runs frames and reads back the draw calls that the host's recording
// backend kept. A new frame replaces those calls, so the tests look their pictures and texts up
// again after each one. The camera eases toward the player, so tests that move the player far run
// many frames before they compare positions. imagesWithin gives the number of draws of one picture
// and its x range; with no draw it returns 0 and leaves minX above maxX.
int imagesWithin(const RecordingBackend& b, const char* path, int& minX, int& maxX) {
  auto calls = b.images(path);
  minX = 1 << 30, maxX = -(1 << 30);
  for (const DrawCall* c : calls) minX = std::min(minX, c->x), maxX = std::max(maxX, c->x);
  return static_cast<int>(calls.size());
}

// Tries the four figure pictures in order and returns the first one drawn, with its number in
// frame. When none was drawn it returns null and leaves frame as it was.
const DrawCall* heroCall(const RecordingBackend& b, int& frame) {
  for (int i = 0; i < 4; ++i)
    if (const DrawCall* c = b.findImage("/char/hero_" + std::to_string(i) + ".png")) {
      frame = i;
      return c;
    }
  return nullptr;
}

TEST(Camera, FollowsThePlayerAndStaysInsideTheMap) {
  GameHost host;
  // The camera wants the player in the middle of the 640 px screen, so x 700 gives 700 - 320 =
  // 380. It is held between 0 and 1440 - 640 = 800: x 200 would give -120 and becomes 0, x 1400
  // would give 1080 and becomes 800.
  struct Case {
    int x, cameraX;
  } cases[] = {{200, 0}, {700, 380}, {1000, 680}, {1400, 800}, {1439, 800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    GameHost::me().x = c.x;
    // Enough frames for the easing to finish, so that the exact target can be compared.
    host.frames(40);
    EXPECT_EQ(HostGameScreen::cameraX, c.cameraX);
    // The map is 384 px high: the camera shows its bottom, never below it.
    EXPECT_EQ(HostGameScreen::cameraY, 384 - 360);
  }
}

TEST(Camera, EasesTowardAMoveAndArrivesExactly) {
  GameHost host;
  host.frame();
  ASSERT_EQ(HostGameScreen::cameraX, 0);
  GameHost::me().x = 800;  // target 480
  // A single frame has to cover part of the way: neither standing still nor jumping to the target
  // passes.
  host.frame();
  EXPECT_GT(HostGameScreen::cameraX, 0);
  EXPECT_LT(HostGameScreen::cameraX, 480);
  host.frames(30);
  // Equality matters here, since easing in whole pixels could otherwise stop just short of the
  // target.
  EXPECT_EQ(HostGameScreen::cameraX, 480);
}

TEST(Camera, AMapNarrowerThanTheScreenIsCentred) {
  GameHost host;
  HostTileMap::setSize(20, 16);  // 480 px wide
  for (int tx = 0; tx < 20; ++tx) HostTileMap::setTile(tx, 13, HostTileMap::T_TOP);
  HostTileMap::mapID = 2;
  host.frame();
  // Half of what the map lacks: (480 - 640) / 2 = -80, which puts column 0 at screen x 80.
  EXPECT_EQ(HostGameScreen::cameraX, -80);
  EXPECT_EQ(host.backend.images("/tiles/ground_top.png").front()->x, 80);
}

TEST(WorldView, DrawsOnlyTheTilesOnScreen) {
  GameHost host;
  // Tiles are 24 px wide and a column counts when any part of it shows. At camera 380 the first is
  // 380 / 24 = 15 and the last 1019 / 24 = 42, so 28 grass tiles. Two rows of dirt lie below the
  // grass: 28 * 2 = 56, and the wall's two make 58.
  struct Case {
    int x, cameraX, tops, dirts;
  } cases[] = {
      {200, 0, 27, 54},     // columns 0..26
      {700, 380, 28, 58},   // columns 15..42, the wall's two tiles among them
      {1400, 800, 27, 54},  // columns 33..59
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    GameHost::me().x = c.x;
    host.frames(40);
    ASSERT_EQ(HostGameScreen::cameraX, c.cameraX);
    int lo = 0, hi = 0;
    EXPECT_EQ(imagesWithin(host.backend, "/tiles/ground_top.png", lo, hi), c.tops);
    // A tile cut by the left edge is still drawn: at camera 380 column 15 starts at 360 - 380 =
    // -20. One at -24 or less would be wholly off the screen.
    EXPECT_GT(lo, -24);
    EXPECT_LT(hi, 640);
    EXPECT_EQ(imagesWithin(host.backend, "/tiles/dirt.png", lo, hi), c.dirts);
    // Row 13 starts at 312 in the map, and the camera stands 24 px down.
    EXPECT_EQ(host.backend.images("/tiles/ground_top.png").front()->y, 13 * 24 - 24);
  }
}

TEST(WorldView, SkipsFiguresAndItemsOffScreen) {
  GameHost host;
  // Template 50 has icon 101. Template 999, used by the second item below, is not added, so that
  // item has no icon to show.
  HostItemTemplates::add({50, "Bình Máu Nhỏ", 101, "", 0});
  HostGameScreen::npcs = {{7, 300, GameHost::kGroundY, "Bà Lụa"}, {7, 1300, GameHost::kGroundY, "Xa"}};
  HostGameScreen::monsters = {{1, 1, 400, GameHost::kGroundY, 10, 10, false},
                              {2, 1, 1350, GameHost::kGroundY, 10, 10, false},
                              {3, 1, 450, GameHost::kGroundY, 0, 10, false}};  // dead
  HostGameScreen::itemsOnMap = {
      {1, 50, 250, GameHost::kGroundY}, {2, 999, 260, GameHost::kGroundY}, {3, 50, 1390, GameHost::kGroundY}};
  HostCharacter other;
  other.charId = 9, other.name = "Bạn", other.x = 350, other.y = GameHost::kGroundY;
  // Copied so that the two differ in id, name and place, and the place alone decides which one is
  // drawn.
  HostCharacter far = other;
  far.charId = 10, far.name = "Khuất", far.x = 1200;
  HostGameScreen::charsInMap = {other, far};
  // The player stands at x 200, so the camera is at 0 and the screen shows x 0 to 639; things
  // placed at 1200 and beyond must be left out.
  host.frame();

  EXPECT_EQ(host.backend.images("/npc/7.png").size(), 1u);
  EXPECT_NE(host.backend.findText("Bà Lụa"), nullptr);
  EXPECT_EQ(host.backend.findText("Xa"), nullptr);
  // Which of the two pictures shows depends on the tick, so their sum is checked. Of the three
  // monsters the one at 400 counts: the others are off the screen or have no health left.
  EXPECT_EQ(host.backend.images("/mob/1_0.png").size() + host.backend.images("/mob/1_1.png").size(), 1u);
  int icons = 0;
  for (const DrawCall* c : host.backend.ofKind(DrawCall::Icon)) icons += c->iconId == 101;
  EXPECT_EQ(icons, 1);
  int marks = 0;  // the unknown template's framed mark
  for (const DrawCall& c : host.backend.calls) marks += c.kind == DrawCall::Fill && c.rgb == 0x8A7A5A;
  EXPECT_EQ(marks, 1);
  EXPECT_NE(host.backend.findText("Bạn"), nullptr);
  EXPECT_EQ(host.backend.findText("Khuất"), nullptr);
}

TEST(WorldView, MonstersAlternateTheirPicturesAndFaceThePlayer) {
  GameHost host;
  HostGameScreen::monsters = {{1, 1, 400, GameHost::kGroundY, 10, 10, false}};
  while (HostCanvas::frameTick % 20 != 0) host.frame();
  // Starting from a multiple of 20 fixes the phase: this frame shows picture 0, ten frames later
  // it is picture 1, and one more frame still shows picture 1.
  host.frame();
  const DrawCall* a = host.backend.findImage("/mob/1_0.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->transform, HostTransform::MIRROR);  // the player stands to its left
  host.frames(10);
  EXPECT_NE(host.backend.findImage("/mob/1_1.png"), nullptr);
  // Now the player is to the right of the monster at 400, so the picture is drawn unmirrored.
  GameHost::me().x = 600;
  host.frame();
  const DrawCall* b = host.backend.findImage("/mob/1_1.png");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->transform, HostTransform::NONE);
}

TEST(WorldView, ThePlayerStandsWalksMirroredAndJumps) {
  GameHost host;
  host.frame();
  int frame = -1;
  const DrawCall* c = heroCall(host.backend, frame);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(frame, 0);
  EXPECT_EQ(c->transform, HostTransform::NONE);
  EXPECT_EQ(c->anchor, HostAnchor::BOTTOM | HostAnchor::HCENTER);
  EXPECT_EQ(c->y, GameHost::kGroundY - HostGameScreen::cameraY);
  EXPECT_NE(host.backend.findText("tester"), nullptr);

  // The key stays held until releaseKey, so the walk goes on through all 20 frames.
  HostCanvas::pressKey(HostKey::CODE_LEFT);
  bool steps[3] = {};
  for (int i = 0; i < 20; ++i) {
    host.frame();
    c = heroCall(host.backend, frame);
    ASSERT_NE(c, nullptr);
    // The first two frames are left out, to give the walk time to begin.
    if (i > 1) {
      EXPECT_EQ(c->transform, HostTransform::MIRROR);
      // The min keeps the jump's picture 3 from writing past the three entries.
      steps[std::min(frame, 2)] = true;
    }
  }
  HostCanvas::releaseKey(HostKey::CODE_LEFT);
  EXPECT_TRUE(steps[1] && steps[2]) << "both walking pictures show";
  host.frames(3);
  heroCall(host.backend, frame);
  EXPECT_EQ(frame, 0);

  host.key(HostKey::CODE_UP);
  // Looks while the player is still in the air, where picture 3 replaces the standing one.
  host.frames(2);
  heroCall(host.backend, frame);
  EXPECT_EQ(frame, 3);
}

TEST(WorldView, ExitLabelsAreCentredAboveTheirExitsAndKeptOnScreen) {
  GameHost host;
  HostTileMap::waypoints[GameHost::EXIT_EDGE].popup.says = {"Đồi Cỏ Xanh Xa", "Lv 5"};
  host.frame();
  ASSERT_EQ(HostGameScreen::cameraX, 0);
  const DrawCall* name = host.backend.findText("Đồi Cỏ Xanh Xa");
  ASSERT_NE(name, nullptr);
  // With this alignment x is the middle of the text, so the positions below are centres.
  EXPECT_EQ(name->align, 2);
  EXPECT_TRUE(name->border.has_value());
  // 14 letters of 6 px are 84 px wide. Centred on the exit at 20 the text would start at 20 - 42 =
  // -22, so its centre moves to 42 + 2 = 44.
  EXPECT_EQ(name->x, 14 * 6 / 2 + 2);  // pushed right so its first letter is on screen
  const DrawCall* second = host.backend.findText("Lv 5");
  ASSERT_NE(second, nullptr);
  // Each line is shifted by itself: this one is 24 px wide and starts at 20 - 12 = 8, so it stays
  // on the centre.
  EXPECT_EQ(second->x, 20);  // the exit's centre
  EXPECT_EQ(second->y, name->y + 12);
  EXPECT_LE(second->y + 12, 240 - HostGameScreen::cameraY);  // above the exit
  const DrawCall* door = host.backend.findText("Nhà");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->x, 640 - 2 - 3 * 6 / 2);            // its centre (630) would put its end 1 px from the edge
  EXPECT_EQ(host.backend.findText("Hang"), nullptr);  // 900..960 is off the screen
}

TEST(WorldView, SmokeAdvancesThroughItsPicturesAndEnds) {
  GameHost host;
  HostEffect e;
  e.id = HostEffects::SMOKE, e.x = 300, e.y = 250, e.loops = 2, e.frameTicks = 10, e.dir = 1;
  HostEffects::add(e);
  int len = HostEffects::lengthOf(e);
  host.frame();
  EXPECT_NE(host.backend.findImage("/effect/smoke_0.png"), nullptr);
  EXPECT_TRUE(std::none_of(host.backend.calls.begin(), host.backend.calls.end(), [](const DrawCall& c) {
    return c.kind == DrawCall::Fill && c.rgb == 0xD8D8D8;
  })) << "the pictures replace the drawn puffs";
  // With the frame above this makes len - 2 frames, still inside the effect's life and on its last
  // picture. The three frames after it pass the end, and the effect must have left the active
  // list.
  host.frames(len - 3);
  EXPECT_NE(host.backend.findImage("/effect/smoke_3.png"), nullptr);
  host.frames(3);
  EXPECT_TRUE(HostEffects::active.empty());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(host.backend.findImage("/effect/smoke_" + std::to_string(i) + ".png"), nullptr);
}

TEST(WorldView, MissingArtStillShowsTheGroundAndTheNames) {
  TestHost host;  // no images at all
  HostTileMap::mapID = 3;
  HostTileMap::setSize(30, 16);
  for (int tx = 0; tx < 30; ++tx) HostTileMap::setTile(tx, 13, HostTileMap::T_TOP);
  HostGameScreen::npcs = {{7, 300, 312, "Bà Lụa"}};
  HostEffect e;
  e.id = HostEffects::SMOKE, e.x = 300, e.y = 250, e.loops = 1, e.frameTicks = 10;
  HostEffects::add(e);
  // At x 200 the camera stays at 0, which fixes how many ground columns are on screen.
  HostCharacter::me()->x = 200, HostCharacter::me()->y = 312;
  host.frame();
  int ground = 0, smoke = 0;
  for (const DrawCall& c : host.backend.calls) {
    ground += c.kind == DrawCall::Fill && c.rgb == 0x5AA83C;
    smoke += c.kind == DrawCall::Fill && c.rgb == 0xD8D8D8;
  }
  // One fill stands in for each visible grass tile: columns 0 to 26 of the 30.
  EXPECT_EQ(ground, 27);
  EXPECT_EQ(smoke, 1);
  EXPECT_NE(host.backend.findText("Bà Lụa"), nullptr);
  EXPECT_NE(host.backend.findText("tester"), nullptr);
}

TEST(WorldView, BeforeAnyMapThePlainBackgroundShows) {
  TestHost host;
  host.frame();
  ASSERT_FALSE(host.backend.calls.empty());
  EXPECT_EQ(host.backend.calls.front().rgb, 0x2B3F66u);
}

TEST(WorldView, WhatThePlayerSaysShowsOverThemForAWhile) {
  GameHost host;
  HostGameScreen::gI().onChatFromMe("xin chào", "");
  host.frame();
  const DrawCall* t = host.backend.findText("xin chào");
  ASSERT_NE(t, nullptr);
  const DrawCall* name = host.backend.findText("tester");
  ASSERT_NE(name, nullptr);
  // A smaller y is higher on the screen, so the words are above the name.
  EXPECT_LT(t->y, name->y);
  // The words last for a time on the host clock and not for a number of frames; at exactly kSayMs
  // they are gone.
  host.clock.advance(HostWorldView::kSayMs);
  host.frame();
  EXPECT_EQ(host.backend.findText("xin chào"), nullptr);
}

TEST(Hud, StatusPanelBarsNameMapLineAndButtons) {
  GameHost host;
  GameHost::me().hp = 50, GameHost::me().hpMax = 100;
  GameHost::me().mp = 0, GameHost::me().mpMax = 100;
  host.frame();
  const DrawCall* panel = host.backend.findImage("/mainimage/status_panel.png");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->x, 0);
  EXPECT_EQ(panel->y, 0);
  const DrawCall* tab = host.backend.findImage("/mainimage/auto_menu.png");
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->y, 46);
  auto fillAt = [&](int x, int y, uint32_t rgb) -> const DrawCall* {
    for (const DrawCall& c : host.backend.calls)
      if (c.kind == DrawCall::Fill && c.x == x && c.y == y && c.rgb == rgb) return &c;
    return nullptr;
  };
  const DrawCall* hp = fillAt(45, 14, 0xD8402E);
  ASSERT_NE(hp, nullptr);
  // The full bar is 94 px wide, and 50 of 100 health fills half of it.
  EXPECT_EQ(hp->w, 47);
  EXPECT_EQ(fillAt(45, 27, 0x2F86E0), nullptr);  // no energy left: no fill
  EXPECT_NE(fillAt(45, 27, 0x140806), nullptr);  // only the cleared track
  const DrawCall* name = nullptr;
  // The name is also drawn over the figure in the world, so the x picks out the panel's own.
  for (const DrawCall* t : host.backend.texts())
    if (t->text == "tester" && t->x == 46) name = t;
  ASSERT_NE(name, nullptr);
  EXPECT_LT(name->y, 14);  // above the health bar
  const DrawCall* line = host.backend.findText("Đồi Thử - Khu 0");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->align, 1);
  EXPECT_NE(host.backend.findText("Chat"), nullptr);

  // More health than its maximum (a stale maximum) fills the bar and no more.
  GameHost::me().hp = 500;
  host.frame();
  ASSERT_NE(fillAt(45, 14, 0xD8402E), nullptr);
  // Unbounded, 500 of 100 would be 470 px wide.
  EXPECT_EQ(fillAt(45, 14, 0xD8402E)->w, 94);
  HostTileMap::zoneID = 3;
  host.frame();
  EXPECT_NE(host.backend.findText("Đồi Thử - Khu 3"), nullptr);
}

TEST(Hud, TheAutomationTabOpensTheToolkitPanelWithoutAWalk) {
  GameHost host;
  host.frame();
  host.tap(30, 55);
  EXPECT_TRUE(host.panel.isShown());
  EXPECT_EQ(host.panel.page(), HostPanel::Page::AutoMenu);
  // A tap that also reached the world would have moved the player or sent a move by now.
  host.frames(5);
  EXPECT_EQ(GameHost::me().x, 200);
  EXPECT_EQ(host.count(HostCmd::CHAR_MOVE), 0);
}

TEST(Hud, ATouchDeviceGetsAScreenshotButtonBesideChat) {
  GameHost host;
  int shots = 0;
  // The button needs both this hook and a touch device, so with the hook alone the next frame
  // shows none.
  HostHooks::table().takeScreenshot = [&] { ++shots; };
  host.frame();
  EXPECT_EQ(host.backend.findText("Chụp"), nullptr) << "a desktop has F12";

  HostCanvas::isTouch = true;
  host.frame();
  HostGameHud::Layout l = HostGameHud::layout();
  ASSERT_TRUE(l.hasShot);
  EXPECT_EQ(l.shot.y, l.chat.y);
  EXPECT_GT(l.shot.x, l.chat.x + l.chat.w);
  EXPECT_NE(host.backend.findText("Chụp"), nullptr);
  // Taps the middle of the rectangle that layout() gives, so the test follows the button if it
  // moves.
  host.tap(l.shot.x + l.shot.w / 2, l.shot.y + l.shot.h / 2);
  EXPECT_EQ(shots, 1);
  EXPECT_EQ(host.count(HostCmd::CHAR_MOVE), 0) << "the tap is the button's, not a walk";

  // Touch is still on, so the missing hook alone removes the button. The hook also refers to the
  // local shots and must not outlive this test.
  HostHooks::table().takeScreenshot = nullptr;
  EXPECT_FALSE(HostGameHud::layout().hasShot) << "no client to take it: no button";
  HostCanvas::isTouch = false;
}

}  // namespace

// The world view's pictures come from the canvas of the host that runs: a later host's images, not
// the freed ones of the host before it.
TEST(WorldView, ALaterHostsPicturesAreTheOnesDrawn) {
  {
    // The inner scope destroys this host and its images before the second one is built, after a
    // frame has drawn with them.
    GameHost first;
    HostGameScreen::monsters = {{1, 1, 300, GameHost::kGroundY, 10, 10, false}};
    first.frame();
    ASSERT_EQ(first.backend.images("/mob/1_0.png").size() + first.backend.images("/mob/1_1.png").size(), 1u);
  }
  GameHost second;
  // The same paths with sizes chosen here: the drawn width and height then tell whose image was
  // used.
  second.image("/mob/1_0.png", 50, 44);
  second.image("/mob/1_1.png", 50, 44);
  second.image("/tiles/ground_top.png", 24, 20);
  HostGameScreen::monsters = {{1, 1, 300, GameHost::kGroundY, 10, 10, false}};
  second.frame();
  // Either picture may be showing at this tick, so the draws of both are gathered and one is
  // expected.
  std::vector<const DrawCall*> mob = second.backend.images("/mob/1_0.png");
  for (const DrawCall* c : second.backend.images("/mob/1_1.png")) mob.push_back(c);
  ASSERT_EQ(mob.size(), 1u);
  EXPECT_EQ(mob.front()->w, 50);
  EXPECT_EQ(mob.front()->h, 44);
  ASSERT_FALSE(second.backend.images("/tiles/ground_top.png").empty());
  EXPECT_EQ(second.backend.images("/tiles/ground_top.png").front()->h, 20);
}
