// The hub's core through the frame loop: the menu button, its hit rule, the grid and its actions,
// the view state when dialogs cover it or the game screen is left, scrolling, missing images, and what
// an open view covers.
#include <functional>
#include <memory>

#include "host/game/HostCharacter.h"
#include "host/game/HostGameHud.h"
#include "host/game/HostPlayerControl.h"
#include "host/game/HostTileMap.h"
#include "host/input/HostPlatform.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostInfo.h"
#include "host/ui/HostScreen.h"
#include "tests/features/FeaturesTestSupport.h"

namespace {

using TF = TorvaneFeatures;

bool menuButtonDrawn(const RecordingBackend& b) { return b.findImage("/mainimage/modmenu.png") != nullptr; }

// Gives the text of the dialog on show. The cast yields null both when no dialog is open and when
// the open one is of another type, so both cases give an empty string.
std::string dialogText() {
  auto* d = dynamic_cast<HostBasicMessageDialog*>(HostCanvas::currentDialog);
  return d ? d->info : std::string();
}

class OtherScreen final : public HostScreen {};

}  // namespace

class HubCore : public HubTest {
 protected:
  // The images are registered before a test's first frame, because a failed load is kept: a menu
  // image added after the first attempt would never be drawn.
  HubCore() { registerAllImages(); }
};

TEST_F(HubCore, MenuButtonIsDrawnAtItsPlaceAndOpensTheGridOnReleaseOnly) {
  host.frame();
  const DrawCall* btn = host.backend.findImage("/mainimage/modmenu.png");
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ(btn->x, Img::MENU_X);
  EXPECT_EQ(btn->y, Img::MENU_Y);
  EXPECT_EQ(btn->anchor, HostAnchor::TOP_LEFT);

  // Press and release are sent apart to show which of them acts. After the press alone neither the
  // view nor the input flag may change, as the touch can still turn into a drag.
  host.press(Img::MENU_X + 5, Img::MENU_Y + 5);
  EXPECT_EQ(TF::view, TF::VIEW_NONE) << "a press alone does nothing";
  EXPECT_FALSE(HostCanvas::inputTakenByHub);
  host.release(Img::MENU_X + 5, Img::MENU_Y + 5);
  EXPECT_EQ(TF::view, TF::VIEW_GRID);
  EXPECT_TRUE(HostCanvas::inputTakenByHub);

  // The overlay: a black layer at 45 % over the whole screen, then the grid background; no button.
  auto fills = host.backend.ofKind(DrawCall::Fill);
  // Looks for the 45 % layer by a range, since a float alpha need not compare equal to 0.45. If
  // several fills fit, the last one found is checked.
  const DrawCall* dim = nullptr;
  for (const DrawCall* f : fills)
    if (f->alpha < 0.5f && f->alpha > 0.4f) dim = f;
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ((HostRect{dim->x, dim->y, dim->w, dim->h}), (HostRect{0, 0, 640, 360}));
  EXPECT_EQ(dim->rgb, 0x000000u);
  const DrawCall* bg = host.backend.findImage("/torvane/menu_bg.png");
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->x, Img::GRID_X);
  EXPECT_EQ(bg->y, Img::GRID_Y);
  EXPECT_FALSE(menuButtonDrawn(host.backend));
}

TEST_F(HubCore, MenuButtonHiddenAndNotClickableWhileSomethingBlocksIt) {
  // The lambdas in the table below hold references to these two objects, so they are declared
  // first and outlive it.
  HostBasicMessageDialog dialog;
  OtherScreen other;
  // A case pairs one block with the step that lifts it, so that each round tests its block alone
  // and the next round starts with the button visible again.
  struct Case {
    const char* what;
    std::function<void()> set, undo;
  };
  const Case cases[] = {
      {"tutorial task 1", [] { HostCharacter::me()->mainTask = HostTask{1}; },
       [] { HostCharacter::me()->mainTask = HostTask{5}; }},
      {"no main task", [] { HostCharacter::me()->mainTask.reset(); },
       [] { HostCharacter::me()->mainTask = HostTask{5}; }},
      {"no player", [] { HostCharacter::setMe(nullptr); },
       [] {
         // The new character needs a main task past the tutorial. One without a main task hides
         // the button as well, so the check after undo would fail.
         auto me = std::make_unique<HostCharacter>();
         me->mainTask = HostTask{5};
         HostCharacter::setMe(std::move(me));
       }},
      {"another screen", [&] { other.switchToMe(); }, [] { HostGameScreen::gI().switchToMe(); }},
      {"host dialog", [&] { HostCanvas::currentDialog = &dialog; }, [] { HostCanvas::currentDialog = nullptr; }},
      {"command menu", [] { HostCanvas::menuShown = true; }, [] { HostCanvas::menuShown = false; }},
      {"side panel", [this] { host.panel.show(); }, [this] { host.panel.hideNow(); }},
      {"chat popup", [] { HostChatPopup::current = std::make_unique<HostChatPopup>(); },
       [] { HostChatPopup::current.reset(); }},
      {"server notice", [] { HostChatPopup::serverNotice = std::make_unique<HostChatPopup>(); },
       [] { HostChatPopup::serverNotice.reset(); }},
      {"chat field", [] { HostChatField::instance().isShown = true; },
       [] { HostChatField::instance().isShown = false; }},
      {"map loading", [] { HostCharacter::isLoadingMap = true; }, [] { HostCharacter::isLoadingMap = false; }},
  };
  host.frame();
  // A starting point with nothing in the way. Without it the checks for a hidden button would also
  // pass if the button were never drawn.
  ASSERT_TRUE(menuButtonDrawn(host.backend));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    host.frame();
    EXPECT_FALSE(menuButtonDrawn(host.backend));
    // The point lies inside the button's rectangle, so only the block can keep the grid shut. The
    // input flag has to stay false too, or the click would be withheld from whatever is blocking
    // the button.
    host.tap(Img::MENU_X + 5, Img::MENU_Y + 5);
    EXPECT_EQ(TF::view, TF::VIEW_NONE);
    EXPECT_FALSE(HostCanvas::inputTakenByHub) << "the click reaches the host";
    c.undo();
    host.frame();
    EXPECT_TRUE(menuButtonDrawn(host.backend)) << "shown again once the block ends";
  }
}

TEST_F(HubCore, ButtonRectangleIncludesItsRightAndBottomEdges) {
  const int x = Img::MENU_X, y = Img::MENU_Y, s = Img::MENU_S;
  struct Case {
    int px, py;
    bool opens;
  };
  // The first four points are the corners and all count. The other four lie one pixel beyond one
  // edge, with the other coordinate well within the button. For a size of 24 the rule accepts 25
  // columns, x to x + 24.
  const Case cases[] = {
      {x, y, true},          {x + s, y + s, true},      {x + s, y, true},      {x, y + s, true},
      {x - 1, y + 5, false}, {x + s + 1, y + 5, false}, {x + 5, y - 1, false}, {x + 5, y + s + 1, false},
  };
  host.frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.px << "," << c.py);
    host.tap(c.px, c.py);
    EXPECT_EQ(TF::view, c.opens ? TF::VIEW_GRID : TF::VIEW_NONE);
    // Closes the grid before the next point is tried. With the grid still open the next tap would
    // go to the grid and not to the button, which is why the check after it stops the test.
    if (TF::view != TF::VIEW_NONE) host.key(HostKey::CODE_RIGHT_SOFT);
    ASSERT_EQ(TF::view, TF::VIEW_NONE);
  }
}

// The release comes at the very point of the press, so comparing only those two positions would
// count this as a click. The 38 px detour in between has to cancel it.
TEST_F(HubCore, PressDraggedAwayAndBackIsNoClick) {
  host.frame();
  host.press(Img::MENU_X + 2, Img::MENU_Y + 2);
  host.moveTo(Img::MENU_X + 2, Img::MENU_Y + 40);
  host.moveTo(Img::MENU_X + 2, Img::MENU_Y + 2);
  host.release(Img::MENU_X + 2, Img::MENU_Y + 2);
  EXPECT_EQ(TF::view, TF::VIEW_NONE);
}

TEST_F(HubCore, GridIconsSitInOneRowAndAHoveredIconIsLifted) {
  openGrid();
  // Icons are 40 px wide, so the hover square reaches 20 px from the centre on both axes.
  host.hover(Img::CELL_X0 + Img::CELL_DX + 20, Img::CELL_Y - 20);
  host.frame();
  // The pointer is on the corner of the second icon's square, 20 px right of and 20 px above its
  // centre, and the edge counts. So only icon 1 is drawn 2 px higher, and its neighbours stay on
  // the row.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const DrawCall* icon = host.backend.findImage(TF::grid[i].icon);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->x, Img::CELL_X0 + i * Img::CELL_DX);
    EXPECT_EQ(icon->y, i == 1 ? Img::CELL_Y - 2 : Img::CELL_Y);
    EXPECT_EQ(icon->anchor, HostAnchor::CENTER);
  }
  // One pixel past the square on x alone: 21 px from the centre is outside a half width of 20, so
  // the icon drops back to the row.
  host.hover(Img::CELL_X0 + Img::CELL_DX + 21, Img::CELL_Y);
  host.frame();
  EXPECT_EQ(host.backend.findImage(TF::grid[1].icon)->y, Img::CELL_Y);
  const DrawCall* close = host.backend.findImage("/torvane/close.png");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->x, Img::GRID_CLOSE_X);
  EXPECT_EQ(close->y, Img::GRID_CLOSE_Y);
  EXPECT_EQ(close->anchor, HostAnchor::CENTER);
  for (const auto& e : TF::grid) EXPECT_FALSE(host.backend.findText(e.label)) << "entry captions are not drawn";
}

TEST(GridLayout, AnEntryHasAHitSquareOfAtLeast28PxAndAHoverSquareOfHalfItsIconEachWay) {
  TF::GridLayout l;
  l.gx = 100, l.gy = 50, l.gw = 400, l.gh = 100;
  // The centre is taken from the layout itself, so the table checks only how the two squares sit
  // around it, not where the cell is.
  const TF::Point c = l.cell(1);
  // The hit square is as wide as the icon but at least 28 px. The hover square has no minimum and
  // is twice the halved width. For 41 px the half is 20, so the hit square stays 41 wide while the
  // hover square is 40.
  struct Case {
    int iconW;
    HostRect hit, hover;
  } cases[] = {
      {0, {c.x - 14, c.y - 14, 28, 28}, {c.x, c.y, 0, 0}},  // a missing icon can still be tapped
      {20, {c.x - 14, c.y - 14, 28, 28}, {c.x - 10, c.y - 10, 20, 20}},
      {40, {c.x - 20, c.y - 20, 40, 40}, {c.x - 20, c.y - 20, 40, 40}},
      {41, {c.x - 20, c.y - 20, 41, 41}, {c.x - 20, c.y - 20, 40, 40}},  // half the width, truncated
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.iconW);
    EXPECT_EQ(l.entryHit(1, k.iconW), k.hit);
    EXPECT_EQ(l.entryHover(1, k.iconW), k.hover);
  }
}

TEST_F(HubCore, GridCloseIconAndRightSoftKeyCloseTheGrid) {
  openGrid();
  host.tap(Img::GRID_CLOSE_X + 10, Img::GRID_CLOSE_Y + 10);
  EXPECT_EQ(TF::view, TF::VIEW_NONE);
  // Opens the grid again, since the tap on the icon has closed it and the soft key needs an open
  // grid to act on.
  host.tap(Img::MENU_X + 1, Img::MENU_Y + 1);
  ASSERT_EQ(TF::view, TF::VIEW_GRID);
  host.key(HostKey::CODE_RIGHT_SOFT);
  EXPECT_EQ(TF::view, TF::VIEW_NONE);
}

TEST_F(HubCore, SidePanelEntriesCloseTheGridAndOpenTheirPage) {
  struct Case {
    int cell;
    HostPanel::Page page;
  };
  for (Case c : {Case{0, HostPanel::Page::AutoMenu}, Case{1, HostPanel::Page::Main}}) {
    SCOPED_TRACE(c.cell);
    // Each round starts with the panel hidden and set to another type. Otherwise a panel or page
    // left by the round before could pass for the result of this tap.
    host.panel.hideNow();
    host.panel.setTypeMapTrans();
    openGrid();
    host.tap(Img::CELL_X0 + c.cell * Img::CELL_DX, Img::CELL_Y);
    EXPECT_EQ(TF::view, TF::VIEW_NONE);
    EXPECT_TRUE(host.panel.isShown());
    EXPECT_EQ(host.panel.page(), c.page);
    // These two entries work locally: they open a page of the side panel and send no request.
    EXPECT_TRUE(sent().empty());
  }
}

TEST_F(HubCore, RequestEntriesShowTheWaitIndicatorSendAndKeepTheGrid) {
  // Ties a grid cell to the command it sends and to the flag that marks its reply as asked for.
  // The message handler reads that flag to decide whether the reply opens a view.
  struct Case {
    int cell;
    int8_t cmd;
    bool* flag;
  };
  const Case cases[] = {{2, TF::CMD_PHUCLOI, &TF::openPhucLoiOnReceive},
                        {3, TF::CMD_BANGTIN, &TF::openBangTinOnReceive}};
  // Opened once for both rounds, because a request entry leaves the grid open.
  openGrid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    // Drops the traces of the round before, so that the single request and the wait indicator
    // checked below must come from this tap.
    host.connection.sent.clear();
    HostInfo::hideWait();
    // The tap is 20 px right of and below the centre, the corner of a 40 px icon's hit square,
    // which still counts.
    host.tap(Img::CELL_X0 + c.cell * Img::CELL_DX + 20, Img::CELL_Y + 20);
    EXPECT_EQ(TF::view, TF::VIEW_GRID);
    EXPECT_TRUE(HostInfo::waitShown);
    EXPECT_TRUE(*c.flag);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].cmd, c.cmd);
    EXPECT_TRUE(sent()[0].payload.empty());
  }
}

TEST_F(HubCore, UnknownGridActionShowsTheUpdateDialogAndLeavesTheGridOpen) {
  // No entry kind has this action, so the tap has to take the fallback: a dialog, no request, and
  // no change of view.
  TF::grid[0].action = 42;
  openGrid();
  host.tap(Img::CELL_X0, Img::CELL_Y);
  EXPECT_EQ(TF::view, TF::VIEW_GRID);
  EXPECT_EQ(dialogText(), "Tính năng đang được cập nhật.");
  EXPECT_TRUE(sent().empty());
}

TEST_F(HubCore, DialogOverAnOpenViewGetsTheInputWhileTheHubStillTakesTheFrame) {
  TF::grid[0].action = TF::G_SOON;
  openGrid();
  host.tap(Img::CELL_X0, Img::CELL_Y);
  ASSERT_NE(HostCanvas::currentDialog, nullptr);

  // This cell normally sends a request, so an empty list of sent messages shows that the tap never
  // got to the grid. The hub's input flag stays set all the same, which keeps the click from the
  // game below.
  host.tap(Img::CELL_X0 + 2 * Img::CELL_DX, Img::CELL_Y);  // "Phúc lợi" under the dialog
  EXPECT_TRUE(HostCanvas::inputTakenByHub);
  EXPECT_TRUE(sent().empty()) << "the grid under the dialog did not update";
  // With no dialog this key closes the grid. That the grid survives shows that keys, like taps, go
  // to the dialog first.
  host.key(HostKey::CODE_RIGHT_SOFT);
  EXPECT_EQ(TF::view, TF::VIEW_GRID);
  EXPECT_TRUE(host.backend.findImage("/torvane/menu_bg.png")) << "still painted under the dialog";

  host.key(HostKey::CODE_FIRE);  // the dialog's OK
  ASSERT_EQ(HostCanvas::currentDialog, nullptr);
  // The same tap as before now sends its one request, so it was the dialog that held it back and
  // not a wrong position.
  host.tap(Img::CELL_X0 + 2 * Img::CELL_DX, Img::CELL_Y);
  EXPECT_EQ(sent().size(), 1u);
}

TEST_F(HubCore, LeavingTheGameScreenClosesTheViewAndKeepsTheRest) {
  OtherScreen other;
  openGrid();
  // Values that differ from a fresh state, so that a reset on closing would show. Only the view
  // itself may go when the game screen is left.
  TF::scrollY = 33;
  TF::selTab = 2;
  TF::popupPinned = true;
  other.switchToMe();
  host.frame();
  EXPECT_EQ(TF::view, TF::VIEW_NONE);
  EXPECT_FALSE(host.backend.findImage("/torvane/menu_bg.png"));
  EXPECT_EQ(TF::scrollY, 33);
  EXPECT_EQ(TF::selTab, 2);
  EXPECT_TRUE(TF::popupPinned);
  // Coming back does not reopen the grid: the button is drawn, and it is hidden while a view is
  // open.
  HostGameScreen::gI().switchToMe();
  host.frame();
  EXPECT_TRUE(menuButtonDrawn(host.backend));
}

TEST_F(HubCore, UpdateScrollClampsAndStepsByKeyWheelAndDrag) {
  host.frame();
  // The area spans 100 to 300 across and 50 to 150 down. The largest offset is the content height
  // minus 100, and never below 0: 300 for content of 400, 0 for content of 80.
  const int x = 100, y = 50, w = 200, h = 100;
  struct Case {
    const char* what;
    int contentH, start;
    std::function<void()> input;
    int expected;
  };
  // Returns a step to run later, so the slot is captured by value: the parameter itself is gone by
  // the time the step runs. The wheel helper copies its arguments for the same reason.
  auto keySlot = [](int slot) { return [slot] { HostCanvas::keyPressed[slot] = true; }; };
  auto wheelAt = [](int hx, int hy, int steps) {
    return [=] {
      HostCanvas::hoverX = hx, HostCanvas::hoverY = hy;
      HostCanvas::wheelDelta = steps;
    };
  };
  // A key moves 20 px and a wheel step 8 px, with a negative delta scrolling down: -2 gives 0 +
  // 16, and 3 gives 40 - 24 = 16. From 290 the down key would reach 310 and is held at 300. An
  // offset of 120 in content of 150 falls to 50 with no input at all.
  const Case cases[] = {
      {"down key", 400, 0, keySlot(HostKey::SLOT_DESKTOP_DOWN), 20},
      {"up key", 400, 50, keySlot(HostKey::SLOT_DESKTOP_UP), 30},
      {"up key stops at 0", 400, 10, keySlot(HostKey::SLOT_DESKTOP_UP), 0},
      {"down key stops at content minus area", 400, 290, keySlot(HostKey::SLOT_DESKTOP_DOWN), 300},
      {"short content cannot move", 80, 0, keySlot(HostKey::SLOT_DESKTOP_DOWN), 0},
      {"stale offset clamped", 150, 120, [] {}, 50},
      {"wheel towards the user scrolls down", 400, 0, wheelAt(150, 100, -2), 16},
      {"wheel on the area edge", 400, 40, wheelAt(x + w, y + h, 3), 16},
      {"wheel outside is left alone", 400, 40, wheelAt(x + w + 1, 100, 3), 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Keys, wheel and pointer are shared static state, so each round clears them first. The
    // pointer goes to 0,0, outside the area, and a case that needs it inside sets it itself.
    HostCanvas::clearKeyPressed();
    HostCanvas::wheelDelta = 0;
    HostCanvas::hoverX = HostCanvas::hoverY = 0;
    TF::scrollY = c.start;
    c.input();
    TF::updateScroll(x, y, w, h, c.contentH);
    EXPECT_EQ(TF::scrollY, c.expected);
  }
  // The pointer is inside the area, so this step belongs to it. Setting the delta back to 0 keeps
  // the same step from being applied a second time.
  HostCanvas::hoverX = 150, HostCanvas::hoverY = 100, HostCanvas::wheelDelta = 1;
  TF::scrollY = 40;
  TF::updateScroll(x, y, w, h, 400);
  EXPECT_EQ(HostCanvas::wheelDelta, 0) << "a wheel step inside is consumed";
  HostCanvas::clearKeyPressed();

  // Handheld builds scroll with the up and down slots.
  HostPlatform::isDesktop = false;
  TF::scrollY = 0;
  HostCanvas::keyPressed[HostKey::SLOT_DOWN] = true;
  TF::updateScroll(x, y, w, h, 400);
  EXPECT_EQ(TF::scrollY, 20);
  HostCanvas::clearKeyPressed();
  // The platform flag is global, so it is put back before the drag checks and before other tests
  // run.
  HostPlatform::isDesktop = true;

  // Drag: starts inside, moving up scrolls the content up, goes on outside while held.
  TF::scrollY = 0;
  // Stands for one frame of a drag: sets the button state and the pointer's height, then updates.
  // The horizontal position stays at 150, inside the area, so only the height decides whether a
  // drag may start.
  auto drag = [&](bool held, int hy) {
    PlatformInput::primaryButtonHeld = held;
    HostCanvas::hoverX = 150, HostCanvas::hoverY = hy;
    TF::updateScroll(x, y, w, h, 400);
  };
  // The first held call only starts the drag and moves nothing. Each later one adds the distance
  // moved up since the last: 140 to 110 gives 30, and 110 to 10 adds 100 for a total of 130.
  drag(true, 140);
  EXPECT_TRUE(TF::dragging);
  drag(true, 110);
  EXPECT_EQ(TF::scrollY, 30);
  drag(true, 10);  // above the area, still dragging
  EXPECT_EQ(TF::scrollY, 130);
  drag(false, 10);
  EXPECT_FALSE(TF::dragging);
  // Height 5 is above the area, which starts at 50. Had the old drag gone on from 10, the offset
  // would now be 135.
  drag(true, 5);  // held again outside: no new drag
  EXPECT_FALSE(TF::dragging);
  EXPECT_EQ(TF::scrollY, 130);
}

// A start decodes what its first screen shows: the button, not the windows' art, which a view
// decodes when it first opens; after a change of image loader (whose cache held the old images)
// the open view draws the new loader's.
TEST_F(HubCore, ViewArtIsDecodedWhenTheViewOpensAndAgainForANewLoader) {
  host.frame();
  EXPECT_TRUE(host.images.wasRequested("/mainimage/modmenu.png"));
  for (const char* art : {"/torvane/menu_bg.png", "/torvane/phucloi_bg.png", "/torvane/bangtin_bg.png"})
    EXPECT_FALSE(host.images.wasRequested(art)) << art;
  for (const auto& e : TF::grid) EXPECT_FALSE(host.images.wasRequested(e.icon)) << e.icon;

  host.tap(Img::MENU_X + 1, Img::MENU_Y + 1);
  ASSERT_EQ(TF::view, TF::VIEW_GRID);
  const DrawCall* bg = host.backend.findImage("/torvane/menu_bg.png");
  ASSERT_NE(bg, nullptr) << "the grid's art is drawn in the frame that opened it";
  EXPECT_EQ(bg->w, 400);
  EXPECT_FALSE(host.images.wasRequested("/torvane/phucloi_bg.png"));

  // The second loader gives the same path another size, 300 by 80, so the drawn width tells which
  // loader the image came from.
  TestImageLoader other;
  other.set("/mainimage/modmenu.png", Img::MENU_S, Img::MENU_S);
  other.set("/torvane/menu_bg.png", 300, 80);
  HostCanvas::useImageLoader(&other);
  host.frame();
  bg = host.backend.findImage("/torvane/menu_bg.png");
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->w, 300) << "the new loader's image, not the old cache's";
  EXPECT_TRUE(other.wasRequested("/torvane/menu_bg.png"));
  // The canvas was given the address of a local object, so the test's own loader is put back
  // before that object is destroyed.
  HostCanvas::useImageLoader(&host.images);
}

// No image registered unless the test does.
class HubCoreMissingImages : public HubTest {};

TEST_F(HubCoreMissingImages, NoMenuImageMeansNoButtonAndALoadFailureIsNotRetried) {
  host.frame();
  EXPECT_FALSE(host.backend.findImage("/mainimage/modmenu.png"));
  // Without the status panel and auto menu the button's place is (20, 30); zero width is not clickable.
  host.tap(20, 30);
  // The button's edges count as inside, so a rectangle of zero width would still contain its own
  // corner point. An image that is not there must therefore be refused separately.
  EXPECT_EQ(TF::view, TF::VIEW_NONE);
  host.image("/mainimage/modmenu.png", 24, 24);
  host.frame();
  EXPECT_FALSE(host.backend.findImage("/mainimage/modmenu.png")) << "loaded once, failure kept";
}

TEST_F(HubCoreMissingImages, GridWithoutImagesCollapsesToTheCentreAndStillWorks) {
  host.image("/mainimage/modmenu.png", 24, 24);
  host.frame();
  // The 24 px button starts at 20,30 here, so this point is just inside its top left corner.
  host.tap(21, 31);
  ASSERT_EQ(TF::view, TF::VIEW_GRID);
  host.frame();
  EXPECT_TRUE(host.backend.ofKind(DrawCall::Image).empty()) << "nothing of the grid is drawn";
  // Every cell is at the screen centre; the first entry's 28 px square takes the tap.
  host.tap(320 + 14, 180 - 14);
  // With no icon the hit square is the minimum of 28 px, which reaches 14 px each way with its
  // edge included. All cells share this one centre, so the first entry wins and its page opens.
  EXPECT_EQ(TF::view, TF::VIEW_NONE);
  EXPECT_EQ(host.panel.page(), HostPanel::Page::AutoMenu);
  // The side panel has to go first, because the menu button can't be clicked while it is shown.
  host.panel.hideNow();
  host.tap(21, 31);
  ASSERT_EQ(TF::view, TF::VIEW_GRID);
  // One pixel beyond the square. The miss also shows that a tap beside the entries does not close
  // the grid.
  host.tap(320 + 15, 180);
  EXPECT_EQ(TF::view, TF::VIEW_GRID) << "outside the 28 px square";
  host.key(HostKey::CODE_RIGHT_SOFT);
  EXPECT_EQ(TF::view, TF::VIEW_NONE);
}

// The host's automation tab used to show during the tutorial while the hub's button stayed hidden.
TEST_F(HubCore, TutorialHidesTheHubsButtonAndTheHostsAutomationTabUntilItIsDone) {
  const HostGameHud::Layout l = HostGameHud::layout();
  // The tab's left end: the hub's button covers its right part.
  const int tabX = l.autoMenu.x + 4, tabY = l.autoMenu.y + l.autoMenu.h / 2;
  // The tab counts as drawn by either its image or its caption, so the check for a hidden tab
  // fails if one of the two is left.
  auto tabDrawn = [&] { return host.backend.findImage("/mainimage/auto_menu.png") || host.backend.findText("AUTO"); };
  HostCharacter::me()->mainTask = HostTask{1};
  host.frame();
  EXPECT_FALSE(menuButtonDrawn(host.backend));
  EXPECT_FALSE(tabDrawn());
  host.tap(tabX, tabY);
  EXPECT_FALSE(host.panel.isShown()) << "a tap where the tab would be is not the tab's";

  // Task 2 is the first one past the tutorial, so this and the step before check both sides of the
  // limit, with the same tap on the same spot.
  HostCharacter::me()->mainTask = HostTask{2};
  host.frame();
  EXPECT_TRUE(menuButtonDrawn(host.backend));
  EXPECT_TRUE(tabDrawn());
  host.tap(tabX, tabY);
  EXPECT_TRUE(host.panel.isShown());
}

// An open view promises the renderer that its background will paint over the opaque part of it, so
// the map under it need not be drawn: the promise covers the screen's drawing, holds exactly the
// background's opaque part where it is drawn, ends before the background, and ends with the view.
TEST_F(HubCore, AnOpenViewCoversTheMapUnderTheOpaquePartOfItsBackground) {
  // A map of dirt on every tile, so that whole tiles lie under every view's background.
  HostTileMap::setSize(27, 15);
  for (int ty = 0; ty < 15; ++ty)
    for (int tx = 0; tx < 27; ++tx) HostTileMap::setTile(tx, ty, HostPlayerControl::T_SOLID);
  host.image("/tiles/dirt.png", 24, 24);
  // The opaque parts are relative to the image: 400 by 100 less a 3 px border leaves 394 by 94.
  // They are registered before a view opens, because its art is decoded at that moment.
  const HostRect gridOpaque{3, 3, 394, 94}, panelOpaque{4, 5, 407, 250};
  host.image("/torvane/menu_bg.png", 400, 100, gridOpaque);
  host.image("/torvane/phucloi_bg.png", 415, 261, panelOpaque);
  host.image("/torvane/bangtin_bg.png", 415, 261, panelOpaque);
  const Bytes welfare = Wire::welfare({Wire::tab("Tab", 2, "info", "", {})});
  const Bytes news = Wire::news({{1, "Tin", "Dòng"}});
  // The expected cover is the background's place plus its opaque part. A 415 by 261 panel centred
  // on 640 by 360 starts at 112,49, both halves rounded down, so its cover starts at 116,54.
  struct Case {
    const char* view;
    std::function<void()> open;
    const char* background;
    HostRect cover;  // the background's opaque part on the screen
  } cases[] = {
      {"grid", [&] { openGrid(); }, "/torvane/menu_bg.png", {Img::GRID_X + 3, Img::GRID_Y + 3, 394, 94}},
      {"welfare", [&] { openWelfare(welfare); }, "/torvane/phucloi_bg.png", {112 + 4, 49 + 5, 407, 250}},
      {"news", [&] { openNews(news); }, "/torvane/bangtin_bg.png", {112 + 4, 49 + 5, 407, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    c.open();
    // Draws a whole frame with the view open from the start, so the cover can be expected from the
    // first call on.
    host.frame();
    const auto& calls = host.backend.calls;
    // Finds the background's own draw call, which splits the frame: calls before it carry the
    // cover, and those from it on must not.
    size_t bg = 0;
    while (bg < calls.size() && !(calls[bg].kind == DrawCall::Image && calls[bg].path == c.background)) ++bg;
    ASSERT_LT(bg, calls.size()) << "the background was not drawn";
    int covered = 0;
    for (size_t i = 0; i < bg; ++i) {
      EXPECT_EQ(calls[i].coverRect, c.cover) << "call " << i << " of the screen";
      // Adds one for each dirt tile that the backend marked as lying under the cover. The
      // rectangle alone would not show that a tile was really affected.
      covered += calls[i].covered && calls[i].path == "/tiles/dirt.png";
    }
    EXPECT_GT(covered, 0) << "no tile of the map lay under the cover";
    // The cover has to be gone by the background's own call, or the background and what is drawn
    // on it would count as hidden too.
    for (size_t i = bg; i < calls.size(); ++i)
      ASSERT_EQ(calls[i].coverRect, HostRect{}) << "call " << i << " from the background on";
    TF::closeView();
    host.frame();
    for (const DrawCall& call : host.backend.calls) ASSERT_EQ(call.coverRect, HostRect{}) << "after the view closed";
  }
}

// A background without a known opaque part (its art, or a renderer that did not look) covers nothing.
TEST_F(HubCore, ABackgroundWithoutAnOpaquePartCoversNothing) {
  openWelfare(Wire::welfare({Wire::tab("Tab", 2, "info", "", {})}));
  host.frame();
  // The background must be drawn, so that the lack of a cover comes from its unknown opaque part
  // and not from a missing image.
  ASSERT_NE(host.backend.findImage("/torvane/phucloi_bg.png"), nullptr);
  for (const DrawCall& call : host.backend.calls) ASSERT_EQ(call.coverRect, HostRect{});
}
