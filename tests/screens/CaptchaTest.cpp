// The captcha creature's smoothing steps, trailing place, swoop and burst; the small image's strip
// frames, counters and cache.
#include <gtest/gtest.h>

#include "host/HostHooks.h"
#include "host/ui/HostEffects.h"
#include "screens/MobCapcha.h"
#include "screens/ScreenHooks.h"
#include "screens/Small.h"
#include "screens/SmallImageCache.h"
#include "tests/support/TestHost.h"

namespace {

// Steps from rest at the origin toward (target, target): the moves on each axis, the animation frame
// after each step, and whether a step ever went past the target.
struct Steps {
  std::vector<int> dx, dy, frames;
  bool overshot = false;
};

Steps stepsTo(int target) {
  MobCapcha::cmx = 0, MobCapcha::cmdx = 0, MobCapcha::cmtoX = target;
  MobCapcha::cmy = 0, MobCapcha::cmdy = 0, MobCapcha::cmtoY = target;
  MobCapcha::tF = 0, MobCapcha::f = 0;
  Steps s;
  for (int i = 0; i < 17; ++i) {
    int x = MobCapcha::cmx, y = MobCapcha::cmy;
    MobCapcha::moveCamera();
    s.dx.push_back(MobCapcha::cmx - x);
    s.dy.push_back(MobCapcha::cmy - y);
    s.frames.push_back(MobCapcha::f);
    for (int at : {MobCapcha::cmx, MobCapcha::cmy})
      s.overshot = s.overshot || (target >= 0 ? at > target : at < target);
  }
  return s;
}

struct CaptchaHost : TestHost {
  CaptchaHost() {
    image(MobCapcha::kImagePath, 40, 120);
    image("/captcha.png", 60, 20);
    MobCapcha::init();
    HostGameScreen::captchaImage = HostCanvas::loadImage("/captcha.png");
    HostGameScreen::captchaInput = "-----";
    HostGameScreen::captchaMob = true;
    HostHooks::table().captchaUpdate = MobCapcha::update;
    HostHooks::table().captchaPaint = MobCapcha::paint;
    HostGameScreen::cameraX = 100, HostGameScreen::cameraY = 50;
    HostCharacter* me = HostCharacter::me();
    me->x = 300, me->y = 200, me->direction = 1;
  }
  ~CaptchaHost() {
    HostHooks::table().captchaUpdate = nullptr;
    HostHooks::table().captchaPaint = nullptr;
  }
  const DrawCall* creature() { return backend.findImage(MobCapcha::kImagePath); }
};

}  // namespace

TEST(MobCapcha, SmoothingStepSequences) {
  struct Case {
    int target;
    std::vector<int> steps;
  };
  const Case cases[] = {
      {64, {16, 12, 9, 6, 6, 3, 3, 3, 1, 1, 1, 1, 1, 0, 0, 0, 1}},
      {-64, {-16, -12, -9, -7, -5, -4, -3, -2, -1, -1, -1, -1, -1, 0, 0, 0, -1}},
      {1, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // the fourth step reaches it
      {-1, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0, std::vector<int>(17, 0)},
  };
  for (const Case& c : cases) {
    Steps s = stepsTo(c.target);
    EXPECT_EQ(s.dx, c.steps) << c.target;
    EXPECT_EQ(s.dy, c.steps) << c.target;  // the other axis eases alike, with its own remainder
    EXPECT_EQ(MobCapcha::cmx, c.target) << c.target;
    EXPECT_EQ(MobCapcha::cmy, c.target) << c.target;
    EXPECT_FALSE(s.overshot) << c.target;
    // The animation frame turns every 5 steps, 0 -> 1 -> 2 -> 0, whether the creature moves or not.
    EXPECT_EQ(s.frames, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0, 0, 0})) << c.target;
  }

  // On screen: each strip frame shows for 5 frames, the first from the first frame on.
  CaptchaHost host;
  MobCapcha::tF = 0, MobCapcha::f = 0;
  std::vector<int> drawn;
  for (int i = 0; i < 16; ++i) {
    host.frame();
    const DrawCall* c = host.creature();
    ASSERT_NE(c, nullptr) << i;
    drawn.push_back(c->sy);
  }
  EXPECT_EQ(drawn, (std::vector<int>{0, 0, 0, 0, 0, 40, 40, 40, 40, 40, 80, 80, 80, 80, 80, 0}));
}

TEST(MobCapcha, TrailsTheCharacterAndSwitchesSideWhenItTurns) {
  CaptchaHost host;
  host.frames(80);
  EXPECT_EQ(MobCapcha::cmx, 300 - 100 - 20);
  EXPECT_EQ(MobCapcha::cmy, 200 - 50 - 40);
  const DrawCall* c = host.creature();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->x, MobCapcha::cmx);
  EXPECT_TRUE(c->y == MobCapcha::cmy + 3 || c->y == MobCapcha::cmy + 4);
  EXPECT_EQ(c->transform, 0);  // left of the character: faces right
  EXPECT_EQ(c->w, 40);
  EXPECT_EQ(c->sy % 40, 0);
  const DrawCall* pic = host.backend.findImage("/captcha.png");
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->y, MobCapcha::cmy - 40);
  const DrawCall* typed = host.backend.findText("-----");
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->y, MobCapcha::cmy - 65);

  HostCharacter::me()->direction = -1;
  host.frames(3);
  EXPECT_EQ(MobCapcha::cmtoX, 300 - 100 + 20);
  host.frames(80);
  EXPECT_EQ(MobCapcha::cmx, 220);
  EXPECT_EQ(host.creature()->transform, 2);  // right of the character: mirrored
}

TEST(MobCapcha, SwoopLastsFivePaints) {
  CaptchaHost host;
  host.frames(80);
  MobCapcha::isAttack = true;
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(MobCapcha::isAttack) << i;
    host.frame();
    EXPECT_EQ(MobCapcha::cmtoX, 200);
    EXPECT_EQ(MobCapcha::cmtoY, 150);
  }
  EXPECT_FALSE(MobCapcha::isAttack);
  EXPECT_EQ(MobCapcha::delay, 0);
  host.frames(80);
  EXPECT_EQ(MobCapcha::cmx, 180);
}

TEST(MobCapcha, BurstAddsSmokeAndEndsTheCaptcha) {
  CaptchaHost host;
  host.frames(80);
  MobCapcha::explode = true;
  host.frame();
  ASSERT_EQ(HostEffects::active.size(), 1u);
  const HostEffect& e = HostEffects::active[0];
  EXPECT_EQ(e.id, 18);
  EXPECT_EQ(e.x, 180 + 100);
  EXPECT_EQ(e.y, 110 + 50);
  EXPECT_EQ(e.loops, 2);
  EXPECT_EQ(e.frameTicks, 10);
  EXPECT_EQ(e.dir, -1);
  EXPECT_FALSE(HostGameScreen::captchaMob);
  EXPECT_NE(host.creature(), nullptr);  // still drawn in this frame
  EXPECT_EQ(MobCapcha::cmtoX, -100);
  host.frame();
  EXPECT_EQ(host.creature(), nullptr);
  // The smoke runs its length and ends.
  host.g.beginFrame(640, 360);
  HostEffects::paint(host.g);
  EXPECT_FALSE(host.backend.ofKind(DrawCall::Fill).empty());
  for (int i = 0; i < HostEffects::lengthOf(e) + 1; ++i) HostEffects::update();
  EXPECT_TRUE(HostEffects::active.empty());
}

TEST(MobCapcha, PaintOnlyDrawsWhatTheUpdateStepFound) {
  CaptchaHost host;
  host.frames(7);  // mid-way to its place, between two animation steps
  MobCapcha::explode = true;
  MobCapcha::isAttack = true;
  const int x = MobCapcha::cmx, y = MobCapcha::cmy, f = MobCapcha::f, tF = MobCapcha::tF;
  const int toX = MobCapcha::cmtoX, toY = MobCapcha::cmtoY, shownX = MobCapcha::shownX;
  for (int i = 0; i < 3; ++i) {
    host.g.beginFrame(640, 360);
    MobCapcha::paint(host.g);
  }
  EXPECT_EQ(MobCapcha::cmx, x);
  EXPECT_EQ(MobCapcha::cmy, y);
  EXPECT_EQ(MobCapcha::f, f);
  EXPECT_EQ(MobCapcha::tF, tF);
  EXPECT_EQ(MobCapcha::cmtoX, toX);
  EXPECT_EQ(MobCapcha::cmtoY, toY);
  EXPECT_TRUE(MobCapcha::explode);
  EXPECT_TRUE(MobCapcha::isAttack);
  EXPECT_EQ(MobCapcha::delay, 0);
  EXPECT_TRUE(HostGameScreen::captchaMob);
  EXPECT_TRUE(HostEffects::active.empty());
  // It draws the place the last step started from, the move of that step being toward the next frame.
  const DrawCall* c = host.creature();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->x, shownX);
  EXPECT_NE(shownX, MobCapcha::cmx) << "the creature was still moving";
}

TEST(Small, StripFramesStartAtFrameTimesWidth) {
  TestHost host;
  host.image("/strip.png", 20, 60);
  host.image("/wide.png", 30, 40);
  host.image("/line.png", 1, 50);
  Small strip(HostCanvas::loadImage("/strip.png"), 1);
  Small wide(HostCanvas::loadImage("/wide.png"), 2);
  Small line(HostCanvas::loadImage("/line.png"), 3);
  HostCanvas::frameTick = 7;
  host.g.beginFrame(640, 360);
  strip.paint(host.g, 0, 2, 10, 10, 20, 20, 3);
  wide.paint(host.g, 2, 1, 50, 50, 30, 20, 0, true);
  line.paint(host.g, 0, 1, 0, 0, 1, 1, 0);
  strip.paint(host.g, 0, 5, 6, 3);
  auto regions = host.backend.ofKind(DrawCall::Region);
  ASSERT_EQ(regions.size(), 3u);
  EXPECT_EQ(regions[0]->sy, 40);  // the bottom square
  EXPECT_EQ(regions[0]->h, 20);
  EXPECT_EQ(regions[1]->sy, 30);  // frame width, not height
  EXPECT_EQ(regions[1]->transform, 2);
  EXPECT_EQ(regions[2]->w, 20);  // whole image
  EXPECT_EQ(regions[2]->h, 60);
  EXPECT_EQ(strip.timePaint, 0);

  HostCanvas::frameTick = 2000;
  strip.paint(host.g, 0, 0, 0, 0, 20, 20, 0);
  strip.paint(host.g, 0, 0, 0, 0);
  line.paint(host.g, 0, 0, 0, 0, 1, 1, 0);
  EXPECT_EQ(strip.timePaint, 2);
  EXPECT_EQ(strip.timeUpdate, 2);
  EXPECT_EQ(line.timePaint, 0);
}

TEST(Small, CacheCreatesEntriesThroughTheDrawHook) {
  TestHost host;
  host.image("/smallimage/42.png", 16, 48);  // a strip of three frames
  ScreenHooks::install(HostHooks::table());
  HostCanvas::frameTick = 1;
  host.g.beginFrame(640, 360);
  HostSmallImage::draw(host.g, 42, 5, 6, 2, 3);
  HostSmallImage::draw(host.g, 43, 5, 6, 0, 3);  // missing image: nothing drawn
  HostSmallImage::draw(host.g, 43, 5, 6, 0, 3);  // and nothing again, from the same entry
  // The cache draws the whole image, at the place and with the transform and anchor asked for.
  auto regions = host.backend.ofKind(DrawCall::Region);
  ASSERT_EQ(regions.size(), 1u);
  const DrawCall& r = *regions[0];
  EXPECT_EQ(r.path, "/smallimage/42.png");
  EXPECT_EQ((std::vector<int>{r.sx, r.sy, r.w, r.h, r.x, r.y, r.transform, r.anchor}),
            (std::vector<int>{0, 0, 16, 48, 5, 6, 2, 3}));
  EXPECT_EQ(SmallImageCache::entries.size(), 2u);
  EXPECT_EQ(SmallImageCache::entry(42).id, 42);

  // The usage counter steps once per paint on every 1000th frame, and on no other.
  struct Case {
    int frameTick, paints, timePaint;
  };
  for (Case c : {Case{999, 2, 0}, Case{3000, 2, 2}, Case{3001, 3, 2}, Case{4000, 1, 3}}) {
    HostCanvas::frameTick = c.frameTick;
    host.g.beginFrame(640, 360);
    for (int i = 0; i < c.paints; ++i) HostSmallImage::draw(host.g, 42, 0, 0, 0, 0);
    EXPECT_EQ(host.backend.ofKind(DrawCall::Region).size(), static_cast<size_t>(c.paints)) << c.frameTick;
    EXPECT_EQ(SmallImageCache::entry(42).timePaint, c.timePaint) << c.frameTick;
    EXPECT_EQ(SmallImageCache::entry(42).timeUpdate, c.timePaint) << c.frameTick;
  }
  ScreenHooks::uninstall(HostHooks::table());
}
