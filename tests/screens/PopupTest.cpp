// The invitation popup: countdown lengths, positions by screen width, slow frames, the silent end,
// the accept hint, and accepting by "#", "y" or a tap.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/HostHooks.h"
#include "host/draw/HostFont.h"
#include "host/game/HostGameHud.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostTextScroller.h"
#include "resources/mResources.h"
#include "screens/PopUpYesNo.h"
#include "tests/support/TestHost.h"

namespace {

class Counter : public HostActionListener {
 public:
  void perform(int id, int) override { ids.push_back(id); }
  std::vector<int> ids;
};

struct PopupHost : TestHost {
  PopupHost() {
    mResources::loadLanguague(0);
    image("/mainimage/button.png", 30, 20);
    image("/mainimage/button_focus.png", 30, 20);
    HostGameScreen::loadImages();
    HostHooks::table().makeYesNoPopup = [] { return std::make_shared<PopUpYesNo>(); };
  }
  ~PopupHost() {
    HostHooks::table().makeYesNoPopup = nullptr;
    HostGameScreen::yesNoPopup.reset();
  }
  PopUpYesNo* start(const std::string& text) {
    HostGameScreen::startYesNoPopup(text, std::make_shared<HostCommand>("Đồng ý", &listener, 7),
                                    std::make_shared<HostCommand>("Từ chối", &listener, 8));
    return dynamic_cast<PopUpYesNo*>(HostGameScreen::yesNoPopup.get());
  }
  Counter listener;
};

}  // namespace

TEST(PopUpYesNo, CountdownLengthFollowsTheTextLength) {
  PopupHost host;
  struct Case {
    int length, seconds;
  };
  for (Case c : {Case{1, 15}, Case{44, 15}, Case{45, 15}, Case{60, 20}, Case{90, 30}}) {
    PopUpYesNo* p = host.start(std::string(static_cast<size_t>(c.length), 'a'));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->secondsLeft(), c.seconds) << c.length;
  }
  // Counted in UTF-16 code units, not bytes: 60 Vietnamese letters of three bytes and one unit each.
  std::string vi;
  for (int i = 0; i < 60; ++i) vi += "ệ";
  EXPECT_EQ(host.start(vi)->secondsLeft(), 20);
  // Both commands take the button image and its size.
  auto& yes = *HostGameScreen::yesNoPopup->cmdYes;
  EXPECT_EQ(yes.w, 30);
  EXPECT_EQ(yes.h, 20);
  EXPECT_EQ(HostGameScreen::yesNoPopup->cmdNo->w, 30);
}

// On a wide screen the popup sits at the top right, where the HUD's map line is: it goes under the
// line (and under the tutorial's step while one shows) instead of covering it.
TEST(PopUpYesNo, PositionsOn320And480PixelScreensAndNeverOverTheMapLine) {
  PopupHost host;
  const int mapLineBottom = HostGameHud::layout().mapLineY + HostFont::boldWhite.height();
  const int under = HostGameHud::layout().topRightFreeY;
  ASSERT_GT(under, mapLineBottom);
  struct Case {
    int width, x, y, buttonX;
  };
  for (Case c : {Case{320, 195, 45, 160}, Case{480, 305, under, 270}, Case{325, 200, 45, 165},
                 Case{326, 151, under, 116}, Case{640, 465, under, 430}}) {
    HostCanvas::setSize(c.width, 240);
    PopUpYesNo* p = host.start("Mời vào bang");
    host.frame();
    EXPECT_EQ(p->x(), c.x) << c.width;
    EXPECT_EQ(p->y(), c.y) << c.width;
    EXPECT_GT(p->y(), mapLineBottom) << c.width;
    EXPECT_EQ(p->cmdYes->x, c.buttonX) << c.width;
    EXPECT_EQ(p->cmdYes->y, c.y) << c.width;
  }
}

TEST(PopUpYesNo, SlowFramesNeverSkipSecondsAndTheEndPerformsNothing) {
  PopupHost host;
  PopUpYesNo* p = host.start("Thách đấu");
  host.clock.advance(5000);
  host.frame();
  EXPECT_EQ(p->secondsLeft(), 14);
  for (int i = 0; i < 13; ++i) {
    host.clock.advance(1000);
    host.frame();
  }
  EXPECT_EQ(p->secondsLeft(), 1);
  ASSERT_TRUE(HostGameScreen::yesNoPopup);
  host.clock.advance(1000);
  host.frame();
  EXPECT_FALSE(HostGameScreen::yesNoPopup);
  EXPECT_TRUE(host.listener.ids.empty());
}

TEST(PopUpYesNo, AcceptHintWithTheSecondsLeft) {
  PopupHost host;
  HostTextField::isQwerty = false;
  PopUpYesNo* p = host.start("Giao dịch");
  for (int i = 0; i < 3; ++i) {
    host.clock.advance(1000);
    host.frame();
  }
  ASSERT_EQ(p->secondsLeft(), 12);
  // The hint is wider than the popup: it scrolls inside the popup's box, as the text does, from its
  // start to its end (the seconds), and nothing of it is drawn outside.
  const std::string text = "Nhấn # để đồng ý (12)";
  const int box = 120 - 10, over = HostFont::boldBlue.widthOf(text) - box;
  ASSERT_GT(over, 0);
  int leftmost = p->x() + 5, rightmost = -1000;
  for (int i = 0; i < HostTextScroller::kPauseFrames * 2 + over + 2; ++i) {
    host.frame();
    // The seconds go on while it scrolls.
    const DrawCall* hint = host.backend.findText("Nhấn # để đồng ý (" + std::to_string(p->secondsLeft()) + ")");
    ASSERT_NE(hint, nullptr) << i;
    EXPECT_EQ(hint->font, FontRole::boldBlue);
    EXPECT_EQ(hint->y, p->y() + 29 - 6);
    EXPECT_EQ(hint->clipRect.x, p->x() + 5);
    EXPECT_EQ(hint->clipRect.w, box);
    leftmost = std::min(leftmost, hint->x), rightmost = std::max(rightmost, hint->x);
  }
  EXPECT_EQ(rightmost, p->x() + 5) << "its start";
  EXPECT_EQ(leftmost, p->x() + 5 - over) << "its end";
  HostTextField::isQwerty = true;
  host.frame();
  const std::string seconds = std::to_string(p->secondsLeft());
  EXPECT_NE(host.backend.findText("Nhấn Y để đồng ý (" + seconds + ")"), nullptr);
  // A hint that fits is centred under the text.
  const std::string vietnamese = mResources::do_accept_qwerty;
  mResources::do_accept_qwerty = "Y (";
  HostTextField::isQwerty = false;  // the hint is built again when the keyboard changes
  host.frame();
  HostTextField::isQwerty = true;
  host.frame();
  const DrawCall* shortHint = host.backend.findText("Y (" + seconds + ")");
  ASSERT_NE(shortHint, nullptr);
  EXPECT_EQ(shortHint->x, p->x() + 60);
  mResources::do_accept_qwerty = vietnamese;
  // The frame has room for the hint without touch.
  bool frame = false;
  for (const DrawCall* c : host.backend.ofKind(DrawCall::Fill))
    frame |= c->rgb == 0xFFFFFF && c->x == p->x() && c->h == 39;
  EXPECT_TRUE(frame);
}

TEST(PopUpYesNo, TouchShowsTheButtonAndTheSecondsUnderIt) {
  PopupHost host;
  HostCanvas::isTouch = true;
  PopUpYesNo* p = host.start("Kết bạn");
  host.frame();
  const DrawCall* secs = host.backend.findText("15");
  ASSERT_NE(secs, nullptr);
  EXPECT_EQ(secs->x, p->cmdYes->x + 15);
  EXPECT_EQ(secs->y, p->cmdYes->y + 25);
  EXPECT_EQ(secs->font, FontRole::yellow);
  EXPECT_EQ(secs->shadow, FontRole::grey);
  EXPECT_NE(host.backend.findImage("/mainimage/button.png"), nullptr);
  // A tap on the button accepts.
  host.tap(p->cmdYes->x + 5, p->cmdYes->y + 5);
  EXPECT_EQ(host.listener.ids, (std::vector<int>{7}));
  EXPECT_FALSE(HostGameScreen::yesNoPopup);
  HostCanvas::isTouch = false;
}

TEST(PopUpYesNo, AcceptWithHashOrYOnAFullKeyboard) {
  PopupHost host;
  host.start("Mời vào bang");
  host.key(HostKey::CODE_HASH);
  EXPECT_EQ(host.listener.ids, (std::vector<int>{7}));
  EXPECT_FALSE(HostGameScreen::yesNoPopup);

  host.start("Thách đấu");
  HostTextField::isQwerty = true;
  host.key('y');
  EXPECT_EQ(host.listener.ids, (std::vector<int>{7, 7}));

  host.start("Giao dịch");
  HostTextField::isQwerty = false;
  host.key('y');  // a phone keypad has no "y"
  EXPECT_TRUE(HostGameScreen::yesNoPopup);
  HostGameScreen::captchaMob = true;
  host.key(HostKey::CODE_HASH);  // "#" types the captcha meanwhile
  EXPECT_TRUE(HostGameScreen::yesNoPopup);
  HostGameScreen::captchaMob = false;
  HostTextField::isQwerty = true;
}
