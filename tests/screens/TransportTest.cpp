// The transport screen: the ship's time-based run and its request second, the submarine's steady
// run, the speed-up flow and its gem check, and the start message.
#include <gtest/gtest.h>

#include "host/game/HostGameScreen.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostWriter.h"
#include "host/text/HostText.h"
#include "host/ui/HostInfo.h"
#include "resources/mResources.h"
#include "screens/MsgDlg.h"
#include "screens/ScreenDecoders.h"
#include "screens/TransportScr.h"
#include "tests/support/TestHost.h"

namespace {

struct TransportHost : TestHost {
  TransportHost() {
    mResources::loadLanguague(0);
    image("/mainImage/myTexture2dfutherShip.png", 72, 95);
    image("/mainImage/taungam.png", 144, 79);
    HostCanvas::messageDialog = &dialog;
    HostCanvas::setSize(480, 320);
  }
  int requests() const {
    int n = 0;
    for (const auto& s : connection.sent) n += s.cmd == -105;
    return n;
  }
  void gems(int64_t n) { HostCharacter::me()->gem = n; }
  MsgDlg dialog;
};

}  // namespace

TEST(TransportScr, ShipRequestGoesOutAtSecondTwelveForWidth480AndTenSeconds) {
  TransportHost host;
  TransportScr& t = TransportScr::gI();
  t.start(10, 0);
  EXPECT_FALSE(t.center);  // no gems: no speed-up key
  int sentAt = -1;
  for (int i = 0; i < 2000 && sentAt < 0; ++i) {
    int secondsBefore = t.time;
    host.frame();
    if (host.requests() > 0) sentAt = t.time;
    // The ship steps once a second: 240 px over the trip's ten seconds.
    EXPECT_EQ(t.offset(), (240 * secondsBefore) / 10);
  }
  EXPECT_EQ(sentAt, 12);
  host.frames(200);
  EXPECT_EQ(host.requests(), 1);  // once per trip
  // The ship is drawn mirrored and turned, centred at its position.
  const DrawCall* ship = host.backend.findImage("/mainImage/myTexture2dfutherShip.png");
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->transform, 7);
  EXPECT_EQ(ship->anchor, 3);
  EXPECT_EQ(ship->x, t.vesselX());
  EXPECT_EQ(ship->y, 160);
  EXPECT_FALSE(HostDispatcher::readingPaused);
}

TEST(TransportScr, SubmarineMovesTwoPixelsPerFrame) {
  TransportHost host;
  TransportScr& t = TransportScr::gI();
  t.start(100, 1);
  EXPECT_FALSE(t.center);
  for (int frame = 1; frame <= 135; ++frame) {
    host.frame();
    const DrawCall* sub = host.backend.findImage("/mainImage/taungam.png");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->x, 2 * frame);
    EXPECT_EQ(sub->transform, 2);
    EXPECT_EQ(host.requests(), frame >= 135 ? 1 : 0) << frame;  // at W/2 + 30 = 270 px
  }
  // Water: blue sky fill over the whole screen.
  const DrawCall* sky = host.backend.ofKind(DrawCall::Fill).front();
  EXPECT_EQ(sky->rgb, 0x2EA4FFu);
  EXPECT_EQ(sky->w, 480);
}

TEST(TransportScr, SpeedUpAfterConfirmationWhileGemsLast) {
  TransportHost host;
  host.gems(1);
  TransportScr& t = TransportScr::gI();
  t.start(0, 0);  // no time: only a speed-up ends this trip
  ASSERT_TRUE(t.center);
  EXPECT_EQ(t.center->caption, "Tăng tốc");
  host.frames(120);
  EXPECT_EQ(host.requests(), 0);
  int before = t.vesselX();

  host.key(HostKey::CODE_FIRE);  // the speed-up key asks first
  ASSERT_EQ(HostCanvas::currentDialog, &host.dialog);
  ASSERT_FALSE(host.dialog.info.empty());
  EXPECT_TRUE(HostText::startsWith(host.dialog.info[0], "Bạn có"));
  ASSERT_TRUE(host.dialog.left && host.dialog.right);
  EXPECT_EQ(host.dialog.left->caption, "Có");
  EXPECT_EQ(host.dialog.right->caption, "Không");

  host.gems(0);  // spent meanwhile: "Có" does nothing
  host.key(HostKey::CODE_LEFT_SOFT);
  EXPECT_EQ(HostCanvas::currentDialog, &host.dialog);
  EXPECT_FALSE(t.spedUp());

  host.gems(3);
  host.key(HostKey::CODE_LEFT_SOFT);
  EXPECT_EQ(HostCanvas::currentDialog, nullptr);
  EXPECT_TRUE(t.spedUp());
  EXPECT_FALSE(t.center);
  // From here the ship moves on 3 px a frame until the request.
  for (int i = 0; i < 10; ++i) {
    int o = t.offset();
    host.frame();
    EXPECT_EQ(t.offset(), o + 3);
  }
  for (int i = 0; i < 200 && host.requests() == 0; ++i) host.frame();
  EXPECT_EQ(host.requests(), 1);
  EXPECT_GT(t.vesselX(), before);
}

TEST(TransportScr, NoKeepsTheTripAsItWas) {
  TransportHost host;
  host.gems(5);
  TransportScr& t = TransportScr::gI();
  t.start(10, 0);
  host.key(HostKey::CODE_FIRE);
  host.key(HostKey::CODE_RIGHT_SOFT);
  EXPECT_EQ(HostCanvas::currentDialog, nullptr);
  EXPECT_FALSE(t.spedUp());
  EXPECT_TRUE(t.center);
}

TEST(TransportScr, StartMessageBeginsATrip) {
  TransportHost host;
  ScreenDecoders::registerHandlers();
  std::vector<uint8_t> payload = {0x00, 0x07, 0x01};  // maxTime 7, submarine
  HostDispatcher::enqueue(std::make_unique<HostMessage>(-105, payload));
  host.frame();
  TransportScr& t = TransportScr::gI();
  EXPECT_EQ(HostCanvas::currentScreen, &t);
  EXPECT_EQ(t.maxTime, 7);
  EXPECT_EQ(t.type, 1);
  EXPECT_EQ(t.time, 0);
  // A truncated start message is dropped without touching the trip.
  HostDispatcher::enqueue(std::make_unique<HostMessage>(-105, std::vector<uint8_t>{0x00}));
  host.frame();
  EXPECT_EQ(t.maxTime, 7);
}

TEST(TransportScr, TouchShowsTheSpeedUpAsAButtonAtTheBottom) {
  TransportHost host;
  HostCanvas::isTouch = true;
  host.gems(1);
  TransportScr& t = TransportScr::gI();
  t.start(10, 0);
  host.frame();
  const DrawCall* caption = host.backend.findText("Tăng tốc");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->x, 240);
  host.tap(240, 320 - 10 - 13);
  EXPECT_EQ(HostCanvas::currentDialog, &host.dialog);
  HostCanvas::isTouch = false;
}

TEST(TransportScr, ASecondTripKeepsTheVesselPlaceAndClampsTheCarriedSpeed) {
  TransportHost host;
  host.gems(5);
  struct Case {
    const char* what;
    int8_t firstType;
    bool firstSpedUp;
    int8_t secondType;
    bool secondSpedUp;
    int carriedSpeed;  // px per frame at the end of the first trip
    int carriedX;      // vessel place when the second trip starts
    int drawnX;        // vessel drawn after the second trip's first frame
    int speed;         // after that frame
  };
  // A ship trip eases the base to 233 px on a 480 px screen; the submarine's base is 0.
  const Case cases[] = {
      {"ship, then ship", 0, false, 0, false, 25, 233, 233, 25},
      {"sped-up ship, then ship", 0, true, 0, false, 80, 233, 233, 25},
      {"sped-up ship, then sped-up ship", 0, true, 0, true, 80, 233, 233 + 3, 80},
      {"submarine, then ship", 1, false, 0, false, 25, 0, 30, 25},
      {"sped-up ship, then submarine", 0, true, 1, false, 80, 233, 2, 25},
  };
  for (const Case& c : cases) {
    auto t = std::make_unique<TransportScr>();
    t->start(c.firstSpedUp ? 0 : 1, c.firstType);
    if (c.firstSpedUp) t->perform(TransportScr::ACT_YES, 0);
    host.frames(200);
    ASSERT_EQ(t->speed, c.carriedSpeed) << c.what;

    t->start(10, c.secondType);
    if (c.secondSpedUp) t->perform(TransportScr::ACT_YES, 0);
    EXPECT_EQ(t->vesselX(), c.carriedX) << c.what;
    host.frame();
    const DrawCall* vessel =
        host.backend.findImage(c.secondType == 0 ? "/mainImage/myTexture2dfutherShip.png" : "/mainImage/taungam.png");
    ASSERT_NE(vessel, nullptr) << c.what;
    EXPECT_EQ(vessel->x, c.drawnX) << c.what;
    EXPECT_EQ(t->speed, c.speed) << c.what;
    HostGameScreen::gI().switchToMe();  // off the screen before it goes
  }
}

// A trip the server no longer holds (it restarted, or the trip ended while the connection was down):
// its answer to the transport-now request leaves the scene, which would otherwise wait forever.
TEST(TransportScr, NoTripAnswerToTheTransportNowRequestLeavesTheScreen) {
  TransportHost host;
  TransportScr& t = TransportScr::gI();
  HostInfo::addTopInfo(TransportScr::NO_TRIP_TEXT);  // an old line, from before this trip's request
  t.start(100, 1);
  host.frames(135);
  ASSERT_EQ(host.requests(), 1);
  host.frames(3);
  EXPECT_EQ(HostCanvas::currentScreen, &t) << "the old line is not the answer";
  HostInfo::addTopInfo("Chuyến đi chưa đến nơi, vui lòng chờ");
  host.frames(2);
  EXPECT_EQ(HostCanvas::currentScreen, &t) << "a trip still under way keeps the scene";
  HostInfo::addTopInfo(TransportScr::NO_TRIP_TEXT);
  HostInfo::addTopInfo("Nhận được 10 vàng");  // a later line does not hide the answer
  host.frames(2);
  EXPECT_EQ(HostCanvas::currentScreen, HostGameScreen::instance);
  EXPECT_EQ(host.requests(), 1);
}
