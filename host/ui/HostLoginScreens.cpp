// Splash and server-list screens.
#include "host/ui/HostLoginScreens.h"

#include "host/HostHooks.h"
#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/game/HostServerList.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostPopupFrame.h"
#include "host/ui/HostTexts.h"
#include "host/util/HostClock.h"

namespace {

// The background goes first because the rest is drawn over it. The frame ends at halfHeight - 24,
// above the lines both screens write below it.
void paintTitle(HostGraphics& g) {
  HostCanvas::paintWorldBackground(g);
  int w = 220, h = 56;
  int x = HostCanvas::halfWidth - w / 2, y = HostCanvas::halfHeight - 80;
  HostPopupFrame::paintDialogFrame(g, x, y, w, h);
  HostFont::boldLarge.drawString(g, "TORVANE", HostCanvas::halfWidth, y + 14, 2);
}

// The next tip in the login's please-wait, once kTipMs has passed (setInfo keeps its time-out).
void updateLoginTip() {
  // Both screens share this state, so the tips carry on in sequence when one screen replaces the
  // other.
  static int64_t nextTipAtMs = 0;
  static int nextTip = 0;
  if (!HostCanvas::pleaseWaitShown()) {
    // Zero means no wait is running, so the next one again lasts a full kTipMs before its first
    // tip. nextTip is kept, so that wait goes on with the following tip.
    nextTipAtMs = 0;
    return;
  }
  const int64_t now = HostClock::nowMillis();
  // A wait first seen at 10000 ms gets its first tip at 12000 ms.
  if (nextTipAtMs == 0) nextTipAtMs = now + kTipMs;
  if (now < nextTipAtMs) return;
  // Set before the hook is checked, so a missing hook or an empty tip also waits for the next
  // period.
  nextTipAtMs = now + kTipMs;
  const auto& tip = HostHooks::table().loginTip;
  if (!tip) return;
  // The index only grows, so the hook must cope with numbers past its last tip. An empty text
  // leaves the dialogue as it is, but its index is used up.
  if (std::string text = tip(nextTip++); !text.empty()) HostCanvas::messageDialog->setInfo(text);
}

}  // namespace

void HostSplashScreen::update() { updateLoginTip(); }
void HostServerListScreen::update() { updateLoginTip(); }

HostSplashScreen& HostSplashScreen::gI() {
  static HostSplashScreen s;
  return s;
}

void HostSplashScreen::paint(HostGraphics& g) {
  paintTitle(g);
  HostFont::boldWhite.drawStringBorder(g, status, HostCanvas::halfWidth, HostCanvas::halfHeight + 10, 2, HostFont::grey);
  HostCanvas::paintWaitSpinner(g, HostCanvas::halfWidth, HostCanvas::halfHeight + 40);
  HostScreen::paint(g);
}

HostServerListScreen& HostServerListScreen::gI() {
  static HostServerListScreen s;
  // Each call stores the pointer for the canvas; it stays valid because the screen is a static
  // object.
  HostCanvas::serverListScreen = &s;
  return s;
}

void HostServerListScreen::switchToMe() {
  HostScreen::switchToMe();
  // The commands are made anew on each switch and hold this screen as their listener, so their
  // actions arrive in perform.
  center = std::make_shared<HostCommand>(HostTexts::get(HostTextId::LOGIN), this, ACT_LOGIN);
  left = std::make_shared<HostCommand>(HostTexts::get(HostTextId::SELECT_SERVER), this, ACT_CHOOSE);
  right = nullptr;
  // On touch devices the commands are buttons in the middle of the screen.
  center->x = HostCanvas::halfWidth - center->w / 2;
  center->y = HostCanvas::halfHeight + 40;
  left->w = 100;
  left->x = HostCanvas::halfWidth - left->w / 2;
  // Placed from center's final position, so center must be set first: login is at halfHeight + 40,
  // and this one at 40 + 26 + 8 = 74 below the middle.
  left->y = center->y + center->h + 8;
}

void HostServerListScreen::paint(HostGraphics& g) {
  paintTitle(g);
  const auto& names = HostServerList::names;
  int i = HostServerList::selectedIndex;
  // An index outside the list, such as -1 or any index while the list is empty, shows "-" instead
  // of reading past the names.
  std::string server = i >= 0 && i < static_cast<int>(names.size()) ? names[static_cast<size_t>(i)] : std::string("-");
  HostFont::boldYellow.drawStringBorder(g, HostTexts::get(HostTextId::SERVER) + ": " + server, HostCanvas::halfWidth,
                                        HostCanvas::halfHeight - 6, 2, HostFont::grey);
  if (!status.empty())
    HostFont::boldWhite.drawStringBorder(g, status, HostCanvas::halfWidth, HostCanvas::halfHeight + 12, 2,
                                         HostFont::grey);
  HostScreen::paint(g);
}

void HostServerListScreen::perform(int idAction, int) {
  // Calling an empty std::function throws, so each action is skipped when nothing is installed for
  // it.
  if (idAction == ACT_LOGIN && onLogin) onLogin();
  if (idAction == ACT_CHOOSE && HostHooks::table().openServerChooser) HostHooks::table().openServerChooser();
}
