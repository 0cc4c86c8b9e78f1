// The message dialog: padding and wrap width by screen width, box heights, the wait form, the
// please-wait time-out and its cancellation, and the silent automatic login.
#include <gtest/gtest.h>

#include "host/HostHooks.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostLoginScreens.h"
#include "resources/mResources.h"
#include "screens/MsgDlg.h"
#include "screens/ScreenHooks.h"
#include "tests/support/TestHost.h"

namespace {

struct DialogHost : TestHost {
  DialogHost() { mResources::loadLanguague(0); }
  // The dialog frame's inner fill (paintDialogFrame draws the border first, then the box).
  const DrawCall* box() {
    const DrawCall* found = nullptr;
    for (const DrawCall* c : backend.ofKind(DrawCall::Fill))
      if (c->rgb == 0xFFF4D6) found = c;
    return found;
  }
};

std::string lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i) s += '\n';
    s += "dòng ";
    s += std::to_string(i);
  }
  return s;
}

}  // namespace

TEST(MsgDlg, PaddingAndWrapWidthFollowTheScreenWidth) {
  DialogHost host;
  struct Case {
    int width, padLeft, wrap;
  };
  for (Case c : {Case{176, 10, 136}, Case{320, 35, 230}, Case{480, 80, 300}}) {
    HostCanvas::setSize(c.width, 360);
    MsgDlg d;
    HostCanvas::messageDialog = &d;
    // A word as wide as the wrap width fits one line; one code unit more does not.
    d.setInfo(std::string(static_cast<size_t>(c.wrap / 6), 'a'));
    EXPECT_EQ(d.info.size(), 1u) << c.width;
    HostCanvas::showOkDialog(std::string(static_cast<size_t>(c.wrap / 6 + 1), 'a'));
    EXPECT_EQ(d.info.size(), 2u) << c.width;
    host.frame();
    const DrawCall* b = host.box();
    ASSERT_NE(b, nullptr) << c.width;
    EXPECT_EQ(b->x, c.padLeft);
    EXPECT_EQ(b->w, c.width - 2 * c.padLeft);
    HostCanvas::closeDialog();
  }
}

TEST(MsgDlg, BoxHeightAndTextPlacementByLineCount) {
  DialogHost host;
  MsgDlg d;
  HostCanvas::messageDialog = &d;
  struct Case {
    int lines, h;
  };
  for (Case c : {Case{1, 80}, Case{4, 80}, Case{5, 80}, Case{6, 92}}) {
    HostCanvas::showOkDialog(lines(c.lines));
    host.frame();
    const DrawCall* b = host.box();
    ASSERT_NE(b, nullptr);
    int y0 = 360 - c.h - 38;
    EXPECT_EQ(b->h, c.h) << c.lines;
    EXPECT_EQ(b->y, y0) << c.lines;
    const DrawCall* first = host.backend.findText("dòng 0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->y, y0 + (c.h - 12 * c.lines) / 2 - 2) << c.lines;
    EXPECT_EQ(first->x, 320);
    EXPECT_EQ(first->align, 2);
    EXPECT_EQ(first->font, FontRole::boldDark);
    const DrawCall* last = host.backend.findText("dòng " + std::to_string(c.lines - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->y, first->y + 12 * (c.lines - 1));
  }
}

TEST(MsgDlg, WaitDialogShowsTheSpinnerAndItsCancelKey) {
  DialogHost host;
  MsgDlg d;
  HostCanvas::messageDialog = &d;
  HostCanvas::showWaitDialog("Đang tải");
  EXPECT_TRUE(d.isWait);
  ASSERT_TRUE(d.center);
  EXPECT_EQ(d.center->caption, "Hủy");
  host.frame();
  const DrawCall* text = host.backend.findText("Đang tải");
  ASSERT_NE(text, nullptr);
  int y0 = 360 - 80 - 38;
  EXPECT_EQ(text->y, y0 + (80 - 12) / 2 + 6);
  // The cancel soft key closes it.
  host.key(HostKey::CODE_FIRE);
  EXPECT_EQ(HostCanvas::currentDialog, nullptr);
  // setInfo with commands clears the wait mark.
  HostCanvas::showOkDialog("Xong");
  EXPECT_FALSE(d.isWait);
}

TEST(MsgDlg, TouchPlacesTheCommandsAsButtons) {
  DialogHost host;
  HostCanvas::isTouch = true;
  MsgDlg d;
  HostCanvas::messageDialog = &d;
  auto yes = std::make_shared<HostCommand>("Có", nullptr, 1);
  auto no = std::make_shared<HostCommand>("Không", nullptr, 2);
  HostCanvas::showYesNoDialog("Hỏi", yes, no);
  EXPECT_EQ(yes->x, 320 - 73);
  EXPECT_EQ(no->x, 320 + 5);
  EXPECT_EQ(yes->y, 310);
  HostCanvas::showOkDialog("OK?");
  EXPECT_EQ(d.center->x, 320 - 35);
  EXPECT_EQ(d.center->y, 310);
  HostCanvas::isTouch = false;
}

TEST(MsgDlg, PleaseWaitTimesOutAfterFiveSeconds) {
  DialogHost host;
  MsgDlg d;
  HostCanvas::messageDialog = &d;
  d.pleasewait();
  host.frame();
  EXPECT_NE(host.backend.findText("Xin chờ"), nullptr);
  EXPECT_FALSE(d.isWait);
  host.clock.advance(4900);
  host.frame();
  EXPECT_EQ(HostCanvas::currentDialog, &d);
  d.setInfo("Vẫn chờ");  // the text changes, the time-out stays
  host.clock.advance(200);
  host.frame();
  EXPECT_EQ(HostCanvas::currentDialog, nullptr);
}

TEST(MsgDlg, YesNoWithinTheTimeOutCancelsIt) {
  DialogHost host;
  MsgDlg d;
  HostCanvas::messageDialog = &d;
  d.pleasewait();
  host.clock.advance(2000);
  host.frame();
  HostCanvas::showYesNoDialog("Đồng ý?", std::make_shared<HostCommand>("Có", nullptr, 1),
                              std::make_shared<HostCommand>("Không", nullptr, 2));
  host.clock.advance(10000);
  host.frames(3);
  EXPECT_EQ(HostCanvas::currentDialog, &d);
  EXPECT_NE(host.backend.findText("Đồng ý?"), nullptr);
}

TEST(MsgDlg, NothingIsDrawnDuringAnAutomaticLogin) {
  DialogHost host;
  MsgDlg d;
  HostCanvas::messageDialog = &d;
  HostCanvas::showOkDialog("Đăng nhập");
  HostLoginScreen::continuingLogin = true;
  host.frame();
  EXPECT_EQ(host.backend.findText("Đăng nhập"), nullptr);
  EXPECT_EQ(host.box(), nullptr);
  HostLoginScreen::continuingLogin = false;
  host.frame();
  EXPECT_NE(host.backend.findText("Đăng nhập"), nullptr);
}

// The host's waits: the please-wait of the login shows the login screen's tips one after another and
// closes itself after 5 s when the login never answers; a wait that ends closes it at once, but not a
// dialog that took its place.
TEST(HostPleaseWait, LoginWaitShowsTipsInTurnAndTimesOut) {
  TestHost host;
  ScreenHooks::install(HostHooks::table());
  mResources::loadLanguague(0);
  auto* dlg = dynamic_cast<MsgDlg*>(HostCanvas::messageDialog);
  ASSERT_NE(dlg, nullptr);
  HostSplashScreen::gI().switchToMe();
  HostCanvas::showPleaseWait();
  host.frame();
  ASSERT_TRUE(HostCanvas::pleaseWaitShown());
  EXPECT_NE(host.backend.findText(mResources::PLEASEWAIT), nullptr);
  const std::vector<std::string>& tips = *mResources::tips;
  auto showing = [&](const std::string& tip) {
    std::string text;
    for (const auto& line : dlg->info) text += (text.empty() ? "" : " ") + line;
    return text == tip;
  };
  for (size_t i = 0; i < 2; ++i) {
    host.clock.advance(kTipMs);
    host.frame();
    EXPECT_TRUE(showing(tips[i])) << i;
  }
  // 4 s in: still open; past 5 s: closed by its own time-out, tips or not.
  host.clock.advance(900);
  host.frame();
  EXPECT_TRUE(HostCanvas::pleaseWaitShown());
  host.clock.advance(200);
  host.frame();
  EXPECT_EQ(HostCanvas::currentDialog, nullptr);
  EXPECT_FALSE(HostCanvas::pleaseWaitShown());

  // An answer ends the wait before its time; a dialog opened over the wait stays.
  HostCanvas::showPleaseWait();
  host.frame();
  HostCanvas::endPleaseWait();
  EXPECT_EQ(HostCanvas::currentDialog, nullptr);
  HostCanvas::showPleaseWait();
  HostCanvas::showOkDialog("Tài khoản hoặc mật khẩu không đúng");
  HostCanvas::endPleaseWait();
  EXPECT_NE(HostCanvas::currentDialog, nullptr);
  ScreenHooks::uninstall(HostHooks::table());
}
