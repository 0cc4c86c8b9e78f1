// The canvas: pointer semantics, the frame order around the hub hook, images, dialogs and drawing.
#include <gtest/gtest.h>

#include "host/HostHooks.h"
#include "host/draw/HostFont.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostScreen.h"
#include "tests/support/TestHost.h"

namespace {

// Drives the static HostCanvas through a TestHost, whose frame() runs the canvas once, and checks
// input, dialogs, images and recorded drawing. Presses and releases change the canvas at once, and
// the next frame lets the hub hook and the screen see them before the one-frame flags are cleared.
// CountingScreen counts update and updateKey apart, because a frame may withhold input from the
// screen while still updating it. It latches sawRelease, since the release flag is gone once the
// frame is over.
class CountingScreen : public HostScreen {
public:
  void update() override { ++updates; }
  void updateKey() override {
    ++keyUpdates;
    sawRelease = sawRelease || HostCanvas::pointerJustReleased;
  }
  int updates = 0, keyUpdates = 0;
  bool sawRelease = false;
};

}  // namespace

TEST(HostCanvas, PointerHeldInUsesTheClosedRectangle) {
  TestHost host;
  struct Case {
    int px, py;
    bool inside;
  } cases[] = {{10, 10, true}, {30, 40, true}, {31, 40, false}, {30, 41, false}, {9, 10, false}};
  // The rectangle starts at 10, 10 and is 20 wide and 30 high. Its far edges belong to it: x 30
  // and y 40 are inside, x 31 and y 41 are not.
  for (const auto& c : cases) {
    HostCanvas::onPointerPressed(c.px, c.py);
    EXPECT_EQ(HostCanvas::isPointerHeldIn(10, 10, 20, 30), c.inside) << c.px << "," << c.py;
    HostCanvas::onPointerReleased(c.px, c.py);
    // The release must keep the answer until a frame has run, or a screen could not tell where the
    // pointer was let go.
    EXPECT_EQ(HostCanvas::isPointerHeldIn(10, 10, 20, 30), c.inside) << "on release";
    host.frame();
    EXPECT_FALSE(HostCanvas::isPointerHeldIn(10, 10, 20, 30)) << "after the release frame";
  }
}

TEST(HostCanvas, ADraggedPressIsNoLongerAClick) {
  TestHost host;
  host.press(100, 100);
  EXPECT_TRUE(HostCanvas::pointerClick);
  host.moveTo(104, 104);  // within the threshold
  EXPECT_TRUE(HostCanvas::pointerClick);
  HostCanvas::onPointerMoved(140, 100);
  EXPECT_FALSE(HostCanvas::pointerClick);
  HostCanvas::onPointerMoved(100, 100);  // coming back does not make it a click again
  EXPECT_FALSE(HostCanvas::pointerClick);
}

TEST(HostCanvas, HubTakingTheFrameSkipsTheScreensInputButNotItsUpdate) {
  TestHost host;
  CountingScreen screen;
  screen.switchToMe();
  bool take = true;
  // Refers to the local take, so the second tap gets another answer without setting the hook
  // again.
  HostHooks::table().updatePointer = [&] { return take; };
  host.tap(5, 5);
  // A tap runs two frames, one for the press and one for the release.
  EXPECT_EQ(screen.updates, 2);
  EXPECT_EQ(screen.keyUpdates, 0);
  take = false;
  host.tap(5, 5);
  EXPECT_EQ(screen.keyUpdates, 2);
  EXPECT_TRUE(screen.sawRelease);
}

TEST(HostCanvas, PanelNoticeAndDialogKeepInputFromTheHubAndScreen) {
  TestHost host;
  CountingScreen screen;
  screen.switchToMe();
  int hubCalls = 0;
  // Counts the call and returns false, so the hub does not take the frame; the screen's missing
  // input is then due to the panel, the notice or the dialog.
  HostHooks::table().updatePointer = [&] { return ++hubCalls, false; };
  host.panel.show();
  host.frame();
  EXPECT_EQ(hubCalls, 0);
  // Each blocker goes before the next one comes, so that a frame tests one at a time.
  host.panel.hideNow();
  HostChatPopup::serverNotice = std::make_unique<HostChatPopup>();
  host.frame();
  EXPECT_EQ(hubCalls, 0);
  HostChatPopup::serverNotice.reset();
  HostCanvas::showOkDialog("Thông báo");
  host.frame();
  EXPECT_EQ(hubCalls, 1);  // the hub still runs over a dialog; it decides itself
  EXPECT_EQ(screen.keyUpdates, 0);
  // One update for each of the three frames, whatever held the input back.
  EXPECT_EQ(screen.updates, 3);
}

TEST(HostCanvas, ImagesLoadOnceAndMissingOnesAreNone) {
  TestHost host;
  host.image("/torvane/close.png", 20, 22);
  const HostImage* a = HostCanvas::loadImage("/torvane/close.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width, 20);
  EXPECT_EQ(a->height, 22);
  EXPECT_EQ(a->path, "/torvane/close.png");
  // The same pointer comes back, so the image is kept and not loaded again.
  EXPECT_EQ(HostCanvas::loadImage("/torvane/close.png"), a);
  EXPECT_EQ(HostCanvas::loadImage("/nothing.png"), nullptr);
  EXPECT_EQ(HostGraphics::imageWidth(nullptr), 0);
  host.g.drawImage(nullptr, 1, 1, 0);  // draws nothing, does not crash
}

TEST(HostCanvas, OkDialogBecomesCurrentAndItsCommandClosesIt) {
  TestHost host;
  HostCanvas::showOkDialog("Tính năng đang được cập nhật.");
  ASSERT_EQ(HostCanvas::currentDialog, HostCanvas::messageDialog);
  auto* d = dynamic_cast<HostBasicMessageDialog*>(HostCanvas::messageDialog);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->info, "Tính năng đang được cập nhật.");
  ASSERT_TRUE(d->center);
  EXPECT_EQ(d->center->caption, "OK");
  EXPECT_FALSE(d->left);
  host.key(HostKey::CODE_FIRE);
  EXPECT_EQ(HostCanvas::currentDialog, nullptr);

  // The one message dialog is filled anew for each use, so d stays valid through all three kinds.
  // The wait mark set here must be cleared by the yes/no dialog that follows.
  HostCanvas::showWaitDialog("Xin chờ");
  EXPECT_TRUE(d->isWait);
  HostCanvas::showYesNoDialog("?", std::make_shared<HostCommand>("Mua", nullptr, 7, 3),
                              std::make_shared<HostCommand>("Đóng", nullptr, 8));
  EXPECT_FALSE(d->isWait);
  EXPECT_EQ(d->left->caption, "Mua");
  EXPECT_EQ(d->right->caption, "Đóng");
}

TEST(HostGraphics, RecordsAbsoluteCoordinatesAfterTranslation) {
  TestHost host;
  host.image("/a.png", 10, 12);
  host.g.beginFrame(640, 360);
  // The offset applies to what is drawn after it and to the clip: the fill at 1, 2 is recorded at
  // 101, 52, and the clip at 0, 0 starts at 100, 50.
  host.g.translate(100, 50);
  host.g.fillRect(1, 2, 3, 4, 0x112233, 0.45f);
  host.g.setClip(0, 0, 10, 10);
  host.g.drawImage(HostCanvas::loadImage("/a.png"), 5, 6, 3);
  HostFont::boldDark.drawString(host.g, "Nhận", 7, 8, 2, HostFont::grey);
  HostFont::orange.drawStringBorder(host.g, "x", 0, 0, 1, HostFont::grey);
  const auto& c = host.backend.calls;
  // Fill, clip, image and two texts; a shadow or border is a field of its text's call and adds
  // none of its own.
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0].kind, DrawCall::Fill);
  EXPECT_EQ((HostRect{c[0].x, c[0].y, c[0].w, c[0].h}), (HostRect{101, 52, 3, 4}));
  EXPECT_FLOAT_EQ(c[0].alpha, 0.45f);
  EXPECT_EQ(c[1].kind, DrawCall::Clip);
  EXPECT_EQ(c[1].clipRect, (HostRect{100, 50, 10, 10}));
  EXPECT_EQ(c[2].kind, DrawCall::Image);
  EXPECT_EQ(c[2].x, 105);
  EXPECT_EQ(c[2].anchor, 3);
  // A draw call carries the clip that was in force when it was made.
  EXPECT_EQ(c[2].clipRect, (HostRect{100, 50, 10, 10}));
  EXPECT_EQ(c[3].text, "Nhận");
  EXPECT_EQ(c[3].x, 107);
  EXPECT_EQ(c[3].shadow, FontRole::grey);
  EXPECT_EQ(c[4].border, FontRole::grey);
  EXPECT_EQ(c[4].font, FontRole::orange);
}

TEST(HostCanvas, KeysFillTheirSlotsForOneFrame) {
  TestHost host;
  HostCanvas::pressKey(HostKey::CODE_UP);
  // One key fills two slots, so code that looks at either of them sees the press.
  EXPECT_TRUE(HostCanvas::keyPressed[HostKey::SLOT_UP]);
  EXPECT_TRUE(HostCanvas::keyPressed[HostKey::SLOT_DESKTOP_UP]);
  HostCanvas::pressKey(HostKey::CODE_RIGHT_SOFT);
  EXPECT_TRUE(HostCanvas::keyPressed[HostKey::SLOT_RIGHT_SOFT]);
  host.frame();
  EXPECT_FALSE(HostCanvas::keyPressed[HostKey::SLOT_UP]);
  // The press lasts one frame, but the hold stays until the key is released.
  EXPECT_TRUE(HostCanvas::keyHold[HostKey::SLOT_UP]);
  HostCanvas::releaseKey(HostKey::CODE_UP);
  EXPECT_FALSE(HostCanvas::keyHold[HostKey::SLOT_UP]);
  EXPECT_EQ(HostCanvas::frameTick, 1);
}
