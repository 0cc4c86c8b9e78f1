// The captcha's typed keys: digits fill the five places from the left, Backspace blanks the last, the
// fifth sends the answer once; the keys are the game's again when no captcha is shown or something
// covers the game; the on-screen row of a touch device fits every screen with keys a thumb can hit,
// clear of the HUD, and its taps type instead of walking.
#include <gtest/gtest.h>

#include "host/HostHooks.h"
#include "host/game/HostGameHud.h"
#include "host/game/HostPlayerControl.h"
#include "host/game/HostTileMap.h"
#include "host/net/HostCommandCodes.h"
#include "host/net/HostReader.h"
#include "host/toolkit/HostModTools.h"
#include "resources/mResources.h"
#include "screens/CaptchaKeys.h"
#include "tests/support/TestHost.h"

namespace {

struct KeysHost : TestHost {
  KeysHost() {
    mResources::loadLanguague(0);
    HostHooks& h = HostHooks::table();
    h.gameKey = CaptchaKeys::onKey;
    h.captchaPointer = CaptchaKeys::updatePointer;
    h.captchaPaint = CaptchaKeys::paint;
    HostTileMap::setSize(40, 15);
    HostGameScreen::captchaInput = "-----";
    HostGameScreen::captchaMob = true;
  }
  ~KeysHost() {
    HostHooks& h = HostHooks::table();
    h.gameKey = nullptr;
    h.captchaPointer = nullptr;
    h.captchaPaint = nullptr;
    HostCanvas::isTouch = false;
  }
  // The answers sent so far.
  std::vector<std::string> answers() const {
    std::vector<std::string> out;
    for (const auto& s : connection.sent) {
      if (s.cmd != HostCmd::CAPTCHA_ANSWER) continue;
      HostReader r(s.payload);
      out.push_back(r.readUTF());
      EXPECT_EQ(r.available(), 0u);
    }
    return out;
  }
  void tapKey(int i) {
    const HostRect r = CaptchaKeys::layout().keys[static_cast<size_t>(i)];
    tap(r.x + r.w / 2, r.y + r.h / 2);
  }
};

bool overlap(const HostRect& a, const HostRect& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

}  // namespace

TEST(CaptchaKeys, DigitsFillThePlacesBackspaceBlanksTheLastAndTheFifthSendsTheAnswerOnce) {
  KeysHost host;
  constexpr int BS = HostKey::CODE_BACKSPACE;
  struct Case {
    int code;
    const char* input;  // after the key
    size_t sent;        // answers sent so far
  } cases[] = {
      {'4', "4----", 0}, {'8', "48---", 0}, {BS, "4----", 0},
      {BS, "-----", 0},  {BS, "-----", 0},  // nothing typed: nothing to blank
      {'7', "7----", 0}, {'0', "70---", 0}, {'6', "706--", 0},
      {'5', "7065-", 0}, {'9', "70659", 1},  // the last place: the answer goes at once
      {'1', "70659", 1},                     // every place typed: further digits wait for the server
      {BS, "7065-", 1},  {'3', "70653", 2},  // typed again: sent again
  };
  for (const Case& c : cases) {
    host.key(c.code);
    EXPECT_EQ(HostGameScreen::captchaInput, c.input) << "after key " << c.code;
    EXPECT_EQ(host.answers().size(), c.sent) << "after key " << c.code;
  }
  EXPECT_EQ(host.answers(), (std::vector<std::string>{"70659", "70653"}));

  // The server's new captcha starts the places afresh (the host's captcha message does this).
  HostGameScreen::captchaInput = "-----";
  for (int code : {'1', '2', '3', '4', '5'}) host.key(code);
  EXPECT_EQ(host.answers().back(), "12345");
}

TEST(CaptchaKeys, KeysAreTheGamesWhenNoCaptchaIsShownOrSomethingCoversTheGame) {
  KeysHost host;
  struct Case {
    const char* what;
    bool captcha, panel, menu;
    int code;
    bool taken;
  } cases[] = {
      {"a digit with a captcha", true, false, false, '5', true},
      {"Backspace with a captcha", true, false, false, HostKey::CODE_BACKSPACE, true},
      {"a letter with a captcha", true, false, false, 'j', false},
      {"fire with a captcha", true, false, false, HostKey::CODE_FIRE, false},
      {"a digit without a captcha", false, false, false, '5', false},
      {"a digit over the side panel", true, true, false, '5', false},
      {"a digit over the menu", true, false, true, '5', false},
  };
  for (const Case& c : cases) {
    HostGameScreen::captchaMob = c.captcha;
    HostGameScreen::captchaInput = "1----";
    if (c.panel) host.panel.show();
    HostCanvas::menuShown = c.menu;
    EXPECT_EQ(CaptchaKeys::onKey(c.code), c.taken) << c.what;
    const bool changed = HostGameScreen::captchaInput != "1----";
    EXPECT_EQ(changed, c.taken) << c.what;
    host.panel.hideNow();
    HostCanvas::menuShown = false;
  }
  EXPECT_TRUE(host.answers().empty());
}

TEST(CaptchaKeys, TheRowFitsEveryScreenWithThumbSizedKeysClearOfTheHud) {
  KeysHost host;
  HostCanvas::isTouch = true;
  HostHooks::table().takeScreenshot = [] {};  // the HUD's widest bottom row
  const struct {
    int w, h, rows;
  } screens[] = {{640, 360, 1}, {800, 480, 1}, {480, 320, 1}, {400, 240, 1},
                 {360, 640, 1}, {340, 640, 2}, {320, 240, 2}};
  for (const auto& s : screens) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    HostCanvas::setSize(s.w, s.h);
    const CaptchaKeys::Layout l = CaptchaKeys::layout();
    EXPECT_EQ(l.rows, s.rows);
    const HostGameHud::Layout hud = HostGameHud::layout();
    std::vector<HostRect> taken = {hud.chat, hud.menu, hud.clan, hud.attack, hud.shot, hud.status};
    for (int j = 0; j < 3; ++j) {
      auto r = HostModTools::jumpButtonRect(j);
      taken.push_back({r.x, r.y, r.w, r.h});
    }
    for (int i = 0; i < CaptchaKeys::KEY_COUNT; ++i) {
      const HostRect& k = l.keys[static_cast<size_t>(i)];
      EXPECT_GE(k.w, CaptchaKeys::KEY_MIN) << "key " << i;
      EXPECT_GE(k.h, CaptchaKeys::KEY_MIN) << "key " << i;
      EXPECT_TRUE(k.x >= 0 && k.y >= 0 && k.x + k.w <= s.w && k.y + k.h <= s.h) << "key " << i << " on screen";
      for (int j = 0; j < i; ++j) EXPECT_FALSE(overlap(k, l.keys[static_cast<size_t>(j)])) << i << " and " << j;
      for (const HostRect& t : taken) EXPECT_FALSE(overlap(k, t)) << "key " << i << " over a HUD button";
    }
    // Read as a phone's top row: left to right, then the next row.
    for (int i = 1; i < CaptchaKeys::KEY_COUNT; ++i) {
      const HostRect &a = l.keys[static_cast<size_t>(i - 1)], &b = l.keys[static_cast<size_t>(i)];
      EXPECT_TRUE(b.y > a.y || (b.y == a.y && b.x > a.x)) << i;
    }
  }
  HostHooks::table().takeScreenshot = nullptr;
  EXPECT_EQ(CaptchaKeys::keyAt(0), '1');
  EXPECT_EQ(CaptchaKeys::keyAt(9), '0');
  EXPECT_EQ(CaptchaKeys::keyAt(CaptchaKeys::KEY_ERASE), '\0');
}

TEST(CaptchaKeys, TapsOnTheRowTypeAndEraseInsteadOfWalking) {
  KeysHost host;
  HostCanvas::isTouch = true;
  host.frame();
  const DrawCall* erase = host.backend.findText(mResources::DELETE);
  ASSERT_NE(erase, nullptr) << "the row is drawn on touch";
  ASSERT_FALSE(mResources::DELETE.empty());

  host.tapKey(6);  // "7"
  EXPECT_EQ(HostGameScreen::captchaInput, "7----");
  host.tapKey(CaptchaKeys::KEY_ERASE);
  EXPECT_EQ(HostGameScreen::captchaInput, "-----");
  EXPECT_EQ(HostPlayerControl::targetX, -1) << "a key's tap is no walk";
  for (int i : {3, 7, 1, 0, 2}) host.tapKey(i);
  EXPECT_EQ(host.answers(), (std::vector<std::string>{"48213"}));
  EXPECT_EQ(HostPlayerControl::targetX, -1);

  // Beside the row the tap is the game's: the character walks there.
  host.tap(20, 150);
  EXPECT_NE(HostPlayerControl::targetX, -1);

  // A solved captcha takes its row away, and the taps are the game's again.
  HostGameScreen::captchaMob = false;
  host.frame();
  EXPECT_EQ(host.backend.findText(mResources::DELETE), nullptr);
  HostPlayerControl::targetX = -1;
  host.tapKey(6);
  EXPECT_NE(HostPlayerControl::targetX, -1);
}

TEST(CaptchaKeys, NoRowWithoutTouch) {
  KeysHost host;
  host.frame();
  EXPECT_EQ(host.backend.findText(mResources::DELETE), nullptr);
  HostCanvas::isTouch = true;  // the row's place, tapped on a desktop: a walk, not a key
  const HostRect r = CaptchaKeys::layout().keys[0];
  HostCanvas::isTouch = false;
  host.tap(r.x + r.w / 2, r.y + r.h / 2);
  EXPECT_EQ(HostGameScreen::captchaInput, "-----");
}
