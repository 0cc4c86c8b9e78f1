// The one scrolled list: a press dragged past a tap, taps, the wheel over the area or anywhere, the
// list keys, and the clamp.
#include <gtest/gtest.h>

#include "host/input/HostCanvas.h"
#include "host/input/HostPlatform.h"
#include "host/ui/HostScrollList.h"

namespace {

// Covers x from 0 to 200 and y from 100 to 200, so the edge cases below press at x 200 or y 200.
constexpr HostRect kArea = {0, 100, 200, 100};
// Five times the area's height, which leaves offsets from 0 to 500 - 100 = 400.
constexpr int kContent = 500;
constexpr HostScrollList::Rules kPanel = {.drag = HostScrollList::Drag::PastTap, .wheelStep = 24, .halfOpen = true};

// One frame of the list: its update, then the end of the frame's input.
void step(HostScrollList& list, const HostScrollList::Rules& rules = kPanel) {
  list.update(kArea, kContent, rules);
  // Clears the frame's clicks, wheel and pressed keys; without it the next update would act on the
  // same input again.
  HostCanvas::endFrame();
}

}  // namespace

// Dragging is set by the press itself, while the offset waits until the pointer has gone past the
// tap's slack. The first scroll then makes up the held-back way: 150 to 130 gives 20, not the 15
// since the last move.
TEST(HostScrollList, APressDragsOnlyOnceItIsNoLongerATapAndOnlyFromOverTheArea) {
  HostScrollList list;
  HostCanvas::onPointerPressed(50, 150);
  step(list);
  EXPECT_TRUE(list.dragging);
  HostCanvas::onPointerMoved(50, 145);  // within the tap's slack
  step(list);
  EXPECT_EQ(list.offset, 0);
  HostCanvas::onPointerMoved(50, 130);
  step(list);
  EXPECT_EQ(list.offset, 20) << "moving up scrolls the content up, by the whole way from the press";
  HostCanvas::onPointerMoved(50, 400);  // far below the area: the drag goes on, the clamp holds
  step(list);
  EXPECT_EQ(list.offset, 0);
  // The way counts from the last pointer position, not from the press: 400 to 100 adds 300 to the
  // clamped 0, where the press at 150 would give only 50.
  HostCanvas::onPointerMoved(50, 100);
  step(list);
  EXPECT_EQ(list.offset, 300);
  HostCanvas::onPointerReleased(50, 100);
  step(list);
  EXPECT_FALSE(list.dragging);

  struct Case {
    const char* what;
    int x, y;
  } outside[] = {{"below the area", 50, 200}, {"on its right edge", 200, 150}, {"above it", 50, 99}};
  for (const Case& c : outside) {
    SCOPED_TRACE(c.what);
    HostCanvas::onPointerPressed(c.x, c.y);
    step(list);
    EXPECT_FALSE(list.dragging);
    // A move of 60 is well past the slack and 360 would still be under the limit of 400, so a drag
    // begun by mistake would show in the offset.
    HostCanvas::onPointerMoved(c.x, c.y - 60);
    step(list);
    EXPECT_EQ(list.offset, 300);
    HostCanvas::onPointerReleased(c.x, c.y - 60);
    step(list);
  }
}

TEST(HostScrollList, ATapIsAClickReleasedOverTheAreaByTheRulesEdges) {
  HostScrollList::Rules closed = kPanel;
  closed.halfOpen = false;
  struct Case {
    const char* what;
    // The pointer is released at the same x with moveTo as its y. In the dragged case 120 is still
    // inside the area, so it is the distance of 30 that rules out the tap.
    int x, y, moveTo;
    bool halfOpen, closed;
  } cases[] = {
      {"inside", 50, 150, 150, true, true},
      {"on the right edge", 200, 150, 150, false, true},
      {"on the bottom edge", 50, 200, 200, false, true},
      {"dragged away first", 50, 150, 120, false, false},
      {"beside the area", 201, 150, 150, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostCanvas::onPointerPressed(c.x, c.y);
    HostCanvas::endFrame();
    HostCanvas::onPointerReleased(c.x, c.moveTo);
    // Asking does not use up the click, so both rules can be checked against one release.
    EXPECT_EQ(HostScrollList::tapped(kArea, kPanel), c.halfOpen);
    EXPECT_EQ(HostScrollList::tapped(kArea, closed), c.closed);
    HostCanvas::endFrame();
    EXPECT_FALSE(HostScrollList::tapped(kArea, closed)) << "only in the release's frame";
  }
}

TEST(HostScrollList, TheWheelOverTheAreaIsTakenAndTheKeysFollowTheRules) {
  HostScrollList::Rules hub = {.wheelStep = 8, .wheelOverAreaOnly = true, .keyStep = 20, .platformKeys = true};
  HostScrollList list;
  HostCanvas::onPointerMoved(300, 150);  // beside the area
  HostCanvas::onWheel(-2);
  list.update(kArea, kContent, hub);
  EXPECT_EQ(list.offset, 0);
  EXPECT_EQ(HostCanvas::wheelDelta, -2) << "left for what lies below";
  // No frame has ended since the wheel turned, so the -2 left by the first update is still there
  // and now scrolls 2 * 8 = 16.
  HostCanvas::onPointerMoved(100, 150);
  list.update(kArea, kContent, hub);
  EXPECT_EQ(list.offset, 16);
  EXPECT_EQ(HostCanvas::wheelDelta, 0) << "taken by the list";
  HostCanvas::endFrame();

  // One step under the panel's rules adds 24 to the 16 already scrolled.
  HostCanvas::onWheel(-1);
  list.update(kArea, kContent, kPanel);  // anywhere, and left in place
  EXPECT_EQ(list.offset, 40);
  EXPECT_EQ(HostCanvas::wheelDelta, -1);
  HostCanvas::endFrame();

  // With platformKeys the desktop flag chooses which slot is listened to: the matching key moves
  // the offset from 40 by keyStep to 60 or 20, and the other platform's key leaves it at 40.
  struct Case {
    bool desktop;
    int slot, expected;
  } keys[] = {{true, HostKey::SLOT_DESKTOP_DOWN, 60},
              {true, HostKey::SLOT_DOWN, 40},
              {false, HostKey::SLOT_DOWN, 60},
              {false, HostKey::SLOT_DESKTOP_DOWN, 40},
              {true, HostKey::SLOT_DESKTOP_UP, 20}};
  for (const Case& c : keys) {
    SCOPED_TRACE(c.slot);
    HostPlatform::isDesktop = c.desktop;
    list.offset = 40;
    HostCanvas::keyPressed[c.slot] = true;
    list.update(kArea, kContent, hub);
    EXPECT_EQ(list.offset, c.expected);
    HostCanvas::endFrame();
  }
  // The flag is static and outlives this test, so it is put back whatever the last case used.
  HostPlatform::isDesktop = true;
}

// The largest offset is the content height less the view height, but never below 0: content of 80
// in a view of 100 gives 0, not -20.
TEST(HostScrollList, ClampAndEnsureVisibleKeepTheOffsetInsideTheContent) {
  struct Case {
    const char* what;
    int start, contentH, viewH, expected;
  } clamps[] = {{"above the top", -5, 500, 100, 0},
                {"past the end", 450, 500, 100, 400},
                {"at the end", 400, 500, 100, 400},
                {"short content", 30, 80, 100, 0},
                {"empty", 10, 0, 100, 0}};
  for (const Case& c : clamps) {
    SCOPED_TRACE(c.what);
    HostScrollList list;
    list.offset = c.start;
    list.clamp(c.contentH, c.viewH);
    EXPECT_EQ(list.offset, c.expected);
  }
  struct Row {
    const char* what;
    int start, top, expected;
  } rows[] = {{"above the view", 100, 48, 48},
              {"below the view", 0, 96, 20},
              {"in view", 30, 48, 30},
              {"last whole row", 0, 76, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    HostScrollList list;
    list.offset = r.start;
    // Rows are 24 high in a view of 100, and the list moves only as far as needed. A row at 96
    // ends at 120, so the offset becomes 20; one at 76 ends exactly at 100 and already fits.
    list.ensureVisible(r.top, 24, 100);
    EXPECT_EQ(list.offset, r.expected);
  }
}
