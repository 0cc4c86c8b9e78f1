// Waypoint jumps on fixture maps: the special maps, the label rules, the position rules, the ground.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/ManualXmap.h"
#include "host/game/HostGameScreen.h"
#include "host/net/HostRequests.h"
#include "host/toolkit/HostModTools.h"
#include "host/ui/HostTexts.h"
#include "tests/automation/AutomationTestHost.h"

namespace {

constexpr int W = 480;        // px of every fixture map
constexpr int kGround = 240;  // px of the fixture maps' ground top (tile row 10)
// The probe at 242 is the first inside that row; the character stands 2 px above it.
constexpr int kStandY = 240;
// These aliases keep the expected command lists in the tables short. CHANGE is expected for an
// online exit and OFFLINE for one with isOffline set.
constexpr int8_t MOVE = HostCmd::CHAR_MOVE, CHANGE = HostCmd::CHANGE_MAP, OFFLINE = HostCmd::MAP_OFFLINE;

// Builds an exit 40 px high whose bottom edge lies on the fixture ground, so y runs from 200 to
// 240. With the defaults it has no label and is neither an entry nor offline. On a map with
// several exits, a left or right jump to such an exit moves the character but requests no map
// change.
HostWaypoint wp(int minX, int maxX, std::vector<std::string> label = {}, bool enter = false, bool offline = false) {
  HostWaypoint w;
  w.minX = static_cast<int16_t>(minX);
  w.maxX = static_cast<int16_t>(maxX);
  w.minY = kGround - 40;
  w.maxY = kGround;
  w.popup.says = std::move(label);
  w.isEnter = enter;
  w.isOffline = offline;
  return w;
}

// Fills the static map and character state, so it is called after the test host has been built.
// With ground set to false no tile is placed, which leaves the ground search nothing to hit.
void loadMap(int id, std::vector<HostWaypoint> exits, bool ground = true) {
  HostTileMap::mapID = id;
  HostTileMap::setSize(W / HostTileMap::TILE_SIZE, 40);
  if (ground)
    for (int tx = 0; tx < HostTileMap::tmw; ++tx)
      HostTileMap::setTile(tx, kGround / HostTileMap::TILE_SIZE, HostTileMap::T_TOP);
  HostTileMap::waypoints = std::move(exits);
  // The start (200, 100) is above the ground and differs from every landing spot in the tables.
  // check() relies on it to recognise a character that has not moved.
  HostCharacter::me()->x = 200;
  HostCharacter::me()->y = 100;
}

struct Jump {
  const char* what;
  int map;
  std::vector<HostWaypoint> exits;
  int position;
  int x, y;                   // where the character ends (-1: not moved)
  std::vector<int8_t> codes;  // what was sent
};

// Runs one row on a host of its own, so the list of sent messages holds that jump alone.
void check(const Jump& j) {
  AutomationTestHost host;
  loadMap(j.map, j.exits);
  ManualXmap::GI().LoadMap(j.position);
  HostCharacter* me = HostCharacter::me();
  // The sign of x alone decides that no move is expected; y is then ignored.
  if (j.x < 0) {
    EXPECT_EQ(me->x, 200) << j.what;
    EXPECT_EQ(me->y, 100) << j.what;
  } else {
    EXPECT_EQ(me->x, j.x) << j.what;
    EXPECT_EQ(me->y, j.y) << j.what;
  }
  // Compares the whole sequence, so an extra message fails as well as a missing one, and the move
  // has to come before the change request.
  EXPECT_EQ(host.sentCodes(), j.codes) << j.what;
}

}  // namespace

// Positions are 0 for left, 1 for centre and 2 for right. A jump to an exit at the map's left edge
// lands at x 15, at the right edge at 480 - 15 = 465, and otherwise in the exit's middle: (200 +
// 260) / 2 = 230. Where no exit matches, the rows that still move expect 60, 240 or 420. The label
// rows pair a map number with a text, because the same label can mean something else, or nothing,
// on another map.
TEST(ManualXmap, SpecialMapsTable) {
  const std::vector<HostWaypoint> edges = {wp(0, 40), wp(200, 260), wp(440, 480)};
  // Two exits rather than one, since a single exit would answer every position. Both count as
  // left, so a right jump falls back to x 420.
  const std::vector<HostWaypoint> edgeLeftOnly = {wp(0, 40), wp(20, 50)};
  std::vector<Jump> jumps = {
      {"45 ignores jumps", 45, edges, 0, -1, -1, {}},
      {"46 ignores jumps", 46, edges, 1, -1, -1, {}},
      {"47 ignores jumps", 47, edges, 2, -1, -1, {}},
      {"85 left: left edge on the ground", 85, edges, 0, 60, kStandY, {MOVE}},
      {"88 centre: right edge on the ground", 88, edges, 1, W - 60, kStandY, {MOVE}},
      {"91 right without event NPC: nothing", 91, edges, 2, -1, -1, {}},
      {"27 centre: no centre exit, middle of the map", 27, edges, 1, W / 2, kStandY, {MOVE}},
      {"27 left still works", 27, edges, 0, 15, kGround, {MOVE}},
      {"70 'Vực cấm' counts as left",
       70,
       {wp(200, 260, {"Vực cấm"}, true), wp(440, 480)},
       0,
       230,
       kGround,
       {MOVE, CHANGE}},
      {"70 base label counts as right",
       70,
       {wp(0, 40), wp(200, 260, {"Căn cứ Hắc", "Phong"}, true)},
       2,
       230,
       kGround,
       {MOVE, CHANGE}},
      {"71 base label is only a middle exit",
       71,
       {wp(0, 40), wp(200, 260, {"Căn cứ Hắc Phong"}, true)},
       2,
       W - 60,
       kStandY,
       {MOVE}},
      {"73 'Vực chết' counts as left",
       73,
       {wp(200, 260, {"Vực chết"}, false, true), wp(440, 480)},
       0,
       230,
       kGround,
       {MOVE, OFFLINE}},
      {"110 'Rừng tuyết' counts as left",
       110,
       {wp(440, 480), wp(200, 260, {"Rừng tuyết"}, true)},
       0,
       230,
       kGround,
       {MOVE, CHANGE}},
      {"105 'Rừng băng' counts as centre",
       105,
       {wp(0, 40, {"Rừng", "băng"}), wp(440, 480)},
       1,
       15,
       kGround,
       {MOVE, CHANGE}},
      {"108 'Rừng băng' counts as centre",
       108,
       {wp(440, 480, {"Rừng băng"}), wp(0, 40)},
       1,
       W - 15,
       kGround,
       {MOVE, CHANGE}},
      {"106 'Hang băng' counts as centre",
       106,
       {wp(0, 40, {"Hang băng"}), wp(440, 480)},
       1,
       15,
       kGround,
       {MOVE, CHANGE}},
      {"107 'Hang băng' counts as centre",
       107,
       {wp(0, 40, {"Hang băng"}), wp(440, 480)},
       1,
       15,
       kGround,
       {MOVE, CHANGE}},
      {"109 'Cánh đồng tuyết' counts as centre",
       109,
       {wp(0, 40, {"Cánh đồng tuyết"}), wp(440, 480)},
       1,
       15,
       kGround,
       {MOVE, CHANGE}},
      {"104 the same label is no centre", 104, {wp(0, 40, {"Rừng băng"}), wp(440, 480)}, 1, W / 2, kStandY, {MOVE}},
      {"two left exits: left takes the first", 5, edgeLeftOnly, 0, 15, kGround, {MOVE}},
      {"two left exits: right finds none", 5, edgeLeftOnly, 2, W - 60, kStandY, {MOVE}},
      {"centre requests as soon as found", 5, edges, 1, 230, kGround, {MOVE, CHANGE}},
      {"left outside an entry only moves", 5, edges, 0, 15, kGround, {MOVE}},
      {"right into an online entry requests",
       5,
       {wp(0, 40), wp(440, 480, {}, true)},
       2,
       W - 15,
       kGround,
       {MOVE, CHANGE}},
      {"left into an offline entry asks offline",
       5,
       {wp(0, 40, {}, false, true), wp(440, 480)},
       0,
       15,
       kGround,
       {MOVE, OFFLINE}},
      {"unknown position with two exits: nothing", 5, edges, 3, -1, -1, {}},
  };
  for (const auto& j : jumps) check(j);
}

// A lone exit is taken whatever the position, and its change is requested even though isEnter is
// false. With several exits, a left jump to such an exit would only move.
TEST(ManualXmap, OneExitTakesEveryJumpAndRequestsTheChange) {
  for (int position : {0, 1, 2}) {
    check({"one exit", 5, {wp(440, 480)}, position, W - 15, kGround, {MOVE, CHANGE}});
    check({"one offline exit", 5, {wp(200, 260, {}, false, true)}, position, 230, kGround, {MOVE, OFFLINE}});
  }
}

TEST(ManualXmap, EventMapRightGoesToTheFirstEventNpc) {
  AutomationTestHost host;
  loadMap(86, {});
  // The first NPC in the list is passed over, so being first is not enough, and the second wins
  // over the third by list order.
  HostGameScreen::npcs = {{29, 100, 100, "a"}, {33, 300, 150, "b"}, {36, 50, 50, "c"}};
  ManualXmap::GI().LoadMapRight();
  EXPECT_EQ(HostCharacter::me()->x, 300);
  // The character stands 3 px above the NPC's own y: 150 - 3 = 147.
  EXPECT_EQ(HostCharacter::me()->y, 147);
  EXPECT_EQ(HostCharacter::me()->npcFocus, &HostGameScreen::npcs[1]);
  EXPECT_EQ(host.sentCodes(), std::vector<int8_t>{MOVE});
}

// A hit returns the probe less 2 px, which is the top of the tile row: 74 gives 72 and 746 gives
// 744. A miss returns the last probe unreduced, hence 770.
TEST(ManualXmap, GroundSearch) {
  AutomationTestHost host;
  loadMap(5, {}, false);
  EXPECT_EQ(ManualXmap::GetYGround(100), 770);            // no ground: the last probe
  HostTileMap::setTile(100 / 24, 3, HostTileMap::T_TOP);  // y 72..95: the first probe (74) hits
  EXPECT_EQ(ManualXmap::GetYGround(100), 72);
  // Column 300 / 24 = 12 is separate from column 4 used above, so the higher tile there cannot end
  // this search early.
  HostTileMap::setTile(300 / 24, 31, HostTileMap::T_TOP);  // y 744..767: the probe at 746
  EXPECT_EQ(ManualXmap::GetYGround(300), 744);
  // No exits and no ground: the character stands at the bottom probe.
  ManualXmap::GI().LoadMapLeft();
  // x 60 falls in column 2, which has no tile, so the fallback spot gets the bottom probe as its
  // y.
  EXPECT_EQ(HostCharacter::me()->x, 60);
  EXPECT_EQ(HostCharacter::me()->y, 770);
}

TEST(ManualXmap, LabelsJoinTheirLinesAndTrim) {
  // The lines are joined by one space and only the outer blanks go. The label rules therefore
  // match a name whether or not it is split over lines.
  EXPECT_EQ(ManualXmap::GetTextPopup({{" Rừng", "băng  "}}), "Rừng băng");
  EXPECT_EQ(ManualXmap::GetTextPopup({}), "");
}

TEST(ManualXmap, KeysAndButtonsOfTheToolkitJump) {
  AutomationTestHost host;
  loadMap(5, {wp(0, 40), wp(200, 260), wp(440, 480)});
  host.key(HostModTools::KEY_JUMP_CENTER);  // "k"
  EXPECT_EQ(HostCharacter::me()->x, 230);
  HostCanvas::endPleaseWait();             // the centre's change: the next map would end its wait
  host.key(HostModTools::KEY_JUMP_RIGHT);  // "l"
  EXPECT_EQ(HostCharacter::me()->x, W - 15);
  host.key(HostModTools::KEY_JUMP_LEFT);  // "j"
  EXPECT_EQ(HostCharacter::me()->x, 15);
  // Paints the buttons, so that their captions can be found below.
  host.frame();
  // The on-screen buttons, as painted.
  const int expectedX[3] = {15, 230, W - 15};
  // The character stands at 15 after the left key, so starting with the centre makes each tap a
  // visible move: 15 to 230, to 15, to 465.
  for (int position : {1, 0, 2}) {
    HostModTools::Rect r = HostModTools::jumpButtonRect(position);
    ASSERT_NE(host.backend.findText(HostModTools::jumpCaptions[position]), nullptr);
    host.tap(r.x + r.w / 2, r.y + r.h / 2);
    EXPECT_EQ(HostCharacter::me()->x, expectedX[position]) << position;
    HostCanvas::endPleaseWait();
  }
  // With the side panel open the keys are not the toolkit's.
  host.panel.show();
  host.key(HostModTools::KEY_JUMP_CENTER);
  // Still where the last tap put it; a centre jump would have moved it to 230.
  EXPECT_EQ(HostCharacter::me()->x, W - 15);
}

TEST(ManualXmap, AJumpThatAsksForTheChangeShowsThePleaseWaitAsWalkingIntoTheExitDoes) {
  struct Case {
    const char* what;
    std::vector<HostWaypoint> exits;
    int position;
    bool waits;
  };
  const Case cases[] = {
      {"the centre asks", {wp(0, 40), wp(200, 260), wp(440, 480)}, 1, true},
      {"one offline exit asks", {wp(200, 260, {}, false, true)}, 0, true},
      {"the left edge outside an entry does not", {wp(0, 40), wp(200, 260), wp(440, 480)}, 0, false},
      {"no exit does not", {}, 2, false},
  };
  for (const Case& c : cases) {
    AutomationTestHost host;
    loadMap(5, c.exits);
    ManualXmap::GI().LoadMap(c.position);
    EXPECT_EQ(HostCanvas::pleaseWaitShown(), c.waits) << c.what;
    // The remaining steps concern an open wait, so rows without one stop here.
    if (!c.waits) continue;
    host.frame();
    EXPECT_NE(host.backend.findText(HostTexts::get(HostTextId::PLEASEWAIT)), nullptr) << c.what;
    // The wait holds the jump keys back, as any dialog does, until the next map ends it.
    const size_t sent = host.connection.sent.size();
    host.key(HostModTools::KEY_JUMP_RIGHT);
    EXPECT_EQ(host.connection.sent.size(), sent) << c.what;
    HostCanvas::endPleaseWait();
    host.key(HostModTools::KEY_JUMP_RIGHT);
    EXPECT_GT(host.connection.sent.size(), sent) << c.what;
    // With a single offline exit the second jump asks for a change again and raises a new wait,
    // which is ended before the next row.
    HostCanvas::endPleaseWait();
  }
}
