// A steady frame of each screen allocates nothing: commands are kept and re-aimed, captions are built
// when what they show changes, and wrapped lines once per text. Counted with a replaced operator new.
#include <gtest/gtest.h>

#include "host/draw/HostGraphics.h"
#include "host/game/HostServerList.h"
#include "host/ui/HostChat.h"
#include "resources/mResources.h"
#include "screens/CaptchaKeys.h"
#include "screens/ClanMessage.h"
#include "screens/ClanPanelPage.h"
#include "screens/MobCapcha.h"
#include "screens/MsgDlg.h"
#include "screens/PopUpYesNo.h"
#include "screens/ServerScr.h"
#include "screens/TransportScr.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestHost.h"

namespace {

// Runs step over frames after one warm-up frame and counts the allocations.
template <typename Step>
long allocationsOver(int frames, Step step) {
  // The warm-up runs before the counter's scope opens, so whatever a screen builds on first use
  // and then keeps is left out of the count.
  step();
  AllocationCounter::Scope heap;
  for (int i = 0; i < frames; ++i) {
    step();
    // The steps call the screens directly and not through the canvas's frame loop, so the tick is
    // moved on by hand; otherwise anything animated by it would stand still and its changes would
    // go unmeasured.
    ++HostCanvas::frameTick;
  }
  return static_cast<long>(heap.read().count);
}

struct SteadyHost : TestHost {
  SteadyHost() {
    mResources::loadLanguague(0);
    image("/mainImage/myTexture2dfutherShip.png", 72, 95);
    image(MobCapcha::kImagePath, 40, 120);
  }
  // Drawing goes to a backend that does nothing, so that storing draw calls does not enter the
  // count. quiet is built on null, which must therefore stay declared before it.
  NullBackend null;
  HostGraphics quiet{null};
};

}  // namespace

TEST(SteadyScreens, ServerGridTransportAndDialogAllocateNothing) {
  SteadyHost host;
  // The first name takes 16 bytes in UTF-8, one more than the 15 that common std::string
  // implementations keep inline, so a copy of it made in a frame would show as an allocation.
  HostServerList::apply(HostServerList::parse("Máy chủ Một:a:1:0,Máy chủ Hai:b:2:0,Máy chủ Ba:c:3:0,0,1"));
  ServerScr servers;
  servers.switchToMe();
  EXPECT_EQ(allocationsOver(30,
                            [&] {
                              servers.update();
                              servers.updateKey();
                              servers.paint(host.quiet);
                            }),
            0);

  // With a gem in hand the trip offers its speed-up key, so that key's command and caption are
  // part of the measured frame.
  HostCharacter::me()->gem = 1;
  TransportScr& t = TransportScr::gI();
  t.start(30, 0);
  EXPECT_EQ(allocationsOver(30,
                            [&] {
                              t.update();
                              t.paint(host.quiet);
                            }),
            0);

  MsgDlg d;
  HostCanvas::messageDialog = &d;
  // A text this long needs wrapping. The warm-up frame may do that work, but the thirty frames
  // after it have to reuse the lines.
  HostCanvas::showWaitDialog("Đang tải dữ liệu của trò chơi, xin vui lòng chờ trong giây lát");
  EXPECT_EQ(allocationsOver(30,
                            [&] {
                              d.update();
                              d.paint(host.quiet);
                            }),
            0);
}

TEST(SteadyScreens, PopupClanPageAndCaptchaAllocateNothing) {
  SteadyHost host;
  HostTextField::isQwerty = false;
  PopUpYesNo popup;
  popup.setPopUp("Người chơi Lãng Du mời bạn vào bang Lá Phong Đỏ", std::make_shared<HostCommand>("Có", nullptr, 1),
                 nullptr);
  EXPECT_EQ(allocationsOver(30,
                            [&] {
                              popup.update();
                              popup.paint(host.quiet);
                            }),
            0);

  for (int id = 1; id <= 20; ++id) {
    auto m = std::make_shared<ClanMessage>();
    // id % 3 runs through 1, 2 and 0, so the page holds messages of three types, and those of the
    // join type also get their option captions below.
    m->id = id, m->type = id % 3, m->playerName = "Thành viên số " + std::to_string(id);
    m->chat = {"Tối nay cả bang cùng đi săn quái ở rừng phía tây nhé", "dòng hai"};
    m->recieve = 1, m->maxCap = 5;
    m->time = HostClock::nowMillis() / 1000 - 30;
    if (m->type == ClanMessage::TYPE_JOIN) m->option = {"Hủy", "Nhận"};
    ClanMessage::vMessage.addElement(m);
  }
  EXPECT_EQ(allocationsOver(30,
                            [&] {
                              ClanPanelPage::update();
                              ClanPanelPage::paint(host.quiet);
                            }),
            0);

  MobCapcha::init();
  HostGameScreen::captchaInput = "12-4-";
  EXPECT_EQ(allocationsOver(30,
                            [&] {
                              MobCapcha::update();
                              MobCapcha::paint(host.quiet);
                            }),
            0);

  // The on-screen keys of a touch device, a key typed and blanked each frame.
  HostGameScreen::captchaMob = true;
  HostCanvas::isTouch = true;
  HostGameScreen::captchaInput = "12---";
  EXPECT_EQ(allocationsOver(30,
                            [&] {
                              // The 7 fills the first blank, giving 127--, and the backspace
                              // blanks it again. Each step thus starts from the same 12--- and
                              // does the same work, which the check after the loop confirms.
                              CaptchaKeys::onKey('7');
                              CaptchaKeys::onKey(HostKey::CODE_BACKSPACE);
                              CaptchaKeys::updatePointer();
                              CaptchaKeys::paint(host.quiet);
                            }),
            0);
  EXPECT_EQ(HostGameScreen::captchaInput, "12---");
  HostCanvas::isTouch = false;
}
