// CaptchaKeys: the captcha's typed keys, their on-screen row and the answer request.
#include "screens/CaptchaKeys.h"

#include <algorithm>
#include <string_view>

#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/game/HostGameScreen.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostRequests.h"
#include "host/ui/HostPanel.h"
#include "host/ui/HostPopupFrame.h"
#include "resources/mResources.h"

namespace {

// Turns digit keys and taps into the captcha answer and draws the on-screen keys. onKey and
// updatePointer both end in type or erase, which change the typed text kept by HostGameScreen;
// type also sends the answer once it is complete. updatePointer and paint each take the key places
// from layout, so a tap hits the frame that is drawn.
constexpr std::string_view kDigits = "1234567890";
static_assert(kDigits.size() == CaptchaKeys::KEY_ERASE, "one key per digit, then the erase key");

bool gameCovered() { return (HostCanvas::panel && HostCanvas::panel->isShown()) || HostCanvas::menuShown; }

}  // namespace

CaptchaKeys::Layout CaptchaKeys::layout() {
  Layout l;
  const int room = HostCanvas::width - 2 * MARGIN;
  // Largest whole side at which this many keys and the gaps between them fit the room, capped at
  // KEY_SIZE. For a width of 320 the room is 308: 11 columns give (308 - 40) / 11 = 24, 6 columns
  // give 48, capped to 32.
  auto side = [room](int columns) { return std::min(KEY_SIZE, (room - (columns - 1) * GAP) / columns); };
  // One row needs sides of at least 28, so a room of 348 px; below that the 11 keys split into 6
  // and 5.
  l.columns = side(KEY_COUNT) >= KEY_MIN ? KEY_COUNT : (KEY_COUNT + 1) / 2;
  // Division rounded up: 11 keys in 6 columns make 16 / 6 = 2 rows.
  l.rows = (KEY_COUNT + l.columns - 1) / l.columns;
  // On a canvas too narrow even for two rows the keys keep KEY_MIN and use up the side margins
  // instead.
  const int s = std::max(KEY_MIN, side(l.columns));
  const int rowW = l.columns * s + (l.columns - 1) * GAP;
  const int x0 = (HostCanvas::width - rowW) / 2;
  // Counted up from the bottom, so a second row pushes the first one higher and the last row stays
  // BOTTOM px above the edge.
  const int y0 = HostCanvas::height - BOTTOM - l.rows * s - (l.rows - 1) * GAP;
  for (int i = 0; i < KEY_COUNT; ++i) {
    const int col = i % l.columns, row = i / l.columns;
    l.keys[static_cast<size_t>(i)] = {x0 + col * (s + GAP), y0 + row * (s + GAP), s, s};
  }
  return l;
}

char CaptchaKeys::keyAt(int i) { return i >= 0 && i < KEY_ERASE ? kDigits[static_cast<size_t>(i)] : '\0'; }

void CaptchaKeys::type(char key) {
  if (!HostGameScreen::typeCaptchaKey(key)) return;  // every place typed: the answer has gone
  // Only the key that fills the last place gets here with the text complete, so one answer is sent
  // per captcha entry.
  if (HostGameScreen::captchaTyped()) HostRequests::instance().captchaAnswer(HostGameScreen::captchaInput);
}

void CaptchaKeys::erase() { HostGameScreen::eraseCaptchaKey(); }

bool CaptchaKeys::onKey(int code) {
  if (!HostGameScreen::captchaMob || gameCovered()) return false;
  if (code >= '0' && code <= '9') {
    type(static_cast<char>(code));
    return true;
  }
  if (code == HostKey::CODE_BACKSPACE) {
    erase();
    return true;
  }
  return false;
}

bool CaptchaKeys::updatePointer() {
  if (!HostGameScreen::captchaMob || !HostCanvas::isTouch) return false;
  if (!HostCanvas::pointerJustReleased || !HostCanvas::pointerClick) return false;
  const Layout l = layout();
  for (int i = 0; i < KEY_COUNT; ++i) {
    if (!HostCanvas::isPointerHeldIn(l.keys[static_cast<size_t>(i)])) continue;
    // The tap is used up before the key acts, so later pointer checks do not take it again.
    HostCanvas::clearAllPointerEvents();
    if (i == KEY_ERASE)
      erase();
    else
      type(keyAt(i));
    return true;
  }
  return false;
}

void CaptchaKeys::paint(HostGraphics& g) {
  if (!HostGameScreen::captchaMob || !HostCanvas::isTouch) return;
  const Layout l = layout();
  for (int i = 0; i < KEY_COUNT; ++i) {
    const HostRect& r = l.keys[static_cast<size_t>(i)];
    // isPointerHeldIn also matches on release, as updatePointer relies on, so pointerDown limits
    // the highlight to a press still down.
    const bool held = HostCanvas::pointerDown && HostCanvas::isPointerHeldIn(r);
    HostPopupFrame::paint(g, r.x, r.y, r.w, r.h, held ? 0xF5D76E : 0xFFFFFF, false);
    const std::string_view caption =
        i == KEY_ERASE ? std::string_view(mResources::DELETE) : kDigits.substr(static_cast<size_t>(i), 1);
    HostFont::boldDark.drawString(g, caption, r.x + r.w / 2, r.y + r.h / 2 - 5, 2);
  }
}
