// The host UI bases the screens stand on: soft keys without touch, buttons with touch, command
// images, and the scrolling one-line text.
#include <gtest/gtest.h>

#include "host/ui/HostScreen.h"
#include "host/ui/HostTextScroller.h"
#include "tests/support/TestHost.h"

namespace {

class Recorder : public HostActionListener {
 public:
  void perform(int id, int) override { ids.push_back(id); }
  std::vector<int> ids;
};

struct BarScreen : HostScreen {
  BarScreen(Recorder* r) {
    left = std::make_shared<HostCommand>("Trái", r, 1);
    center = std::make_shared<HostCommand>("Giữa", r, 2);
    right = std::make_shared<HostCommand>("Phải", r, 3);
  }
};

}  // namespace

TEST(HostUi, SoftKeysSitInTheBottomThirdsAndAnswerKeysAndClicks) {
  TestHost host;
  Recorder rec;
  BarScreen s(&rec);
  s.switchToMe();
  host.frame();
  const char* captions[] = {"Trái", "Giữa", "Phải"};
  for (int i = 0; i < 3; ++i) {
    const DrawCall* t = host.backend.findText(captions[i]);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x, i * 213 + 2 + 209 / 2);
    EXPECT_EQ(t->y, 360 - 27 + 13 - 5);
  }
  host.key(HostKey::CODE_LEFT_SOFT);
  host.key(HostKey::CODE_FIRE);
  host.key(HostKey::CODE_RIGHT_SOFT);
  host.tap(213 * 2 + 50, 350);
  host.tap(50, 350);
  host.tap(50, 100);  // above the keys: nothing
  EXPECT_EQ(rec.ids, (std::vector<int>{1, 2, 3, 3, 1}));
}

TEST(HostUi, TouchShowsButtonsWhereTheirOwnerPlacedThem) {
  TestHost host;
  HostCanvas::isTouch = true;
  host.image("/btn.png", 68, 26);
  Recorder rec;
  BarScreen s(&rec);
  s.center->x = 100, s.center->y = 40;
  s.center->image = HostCanvas::loadImage("/btn.png");
  s.left->x = 300, s.left->y = 300;
  s.right = nullptr;
  s.switchToMe();
  host.frame();
  const DrawCall* img = host.backend.findImage("/btn.png");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->x, 100);
  EXPECT_EQ(img->y, 40);
  EXPECT_EQ(host.backend.findText("Giữa")->x, 134);
  host.tap(110, 50);
  host.tap(310, 310);
  host.tap(50, 350);  // where a soft key would be: nothing on touch
  EXPECT_EQ(rec.ids, (std::vector<int>{2, 1}));
  // A drag that leaves the button is no click.
  host.press(110, 50);
  host.moveTo(160, 50);
  host.release(160, 50);
  EXPECT_EQ(rec.ids.size(), 2u);
  HostCanvas::isTouch = false;
}

TEST(HostUi, TextScrollerRestsAtBothEndsOfWideText) {
  TestHost host;
  HostTextScroller::reset();
  std::string wide(30, 'w');  // 180 px in a 100 px box: 80 px to travel
  std::vector<int> drawnX;
  for (int i = 0; i < 30 + 80 + 30 + 2; ++i) {
    host.g.beginFrame(640, 360);
    HostTextScroller::paint(host.g, wide, 10, 20, 100, 12, HostFont::regular);
    drawnX.push_back(host.backend.findText(wide)->x);
  }
  EXPECT_EQ(drawnX[0], 10);  // rests at the start
  EXPECT_EQ(drawnX[29], 10);
  EXPECT_EQ(drawnX[30], 10);  // then moves one px a frame
  EXPECT_EQ(drawnX[31], 9);
  EXPECT_EQ(drawnX[110], -70);  // rests at the end
  EXPECT_EQ(drawnX[140], -70);
  EXPECT_EQ(drawnX[141], 10);  // and starts over
  for (int x : drawnX) EXPECT_GE(x, -70);

  host.g.beginFrame(640, 360);
  HostTextScroller::paint(host.g, "ngắn", 10, 20, 100, 12, HostFont::regular);
  const DrawCall* t = host.backend.findText("ngắn");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->x, 10);  // a text that fits stays put, clipped to its box
  EXPECT_EQ(t->clipRect.w, 100);
}
