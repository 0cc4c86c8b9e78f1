// PopUpYesNo: layout, countdown and painting of the invitation popup.
#include "screens/PopUpYesNo.h"

#include <algorithm>

#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/game/HostGameHud.h"
#include "host/input/HostCanvas.h"
#include "host/text/HostText.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostPopupFrame.h"
#include "host/ui/HostTextScroller.h"
#include "host/util/HostClock.h"
#include "host/util/HostLog.h"
#include "resources/mResources.h"

PopUpYesNo::PopUpYesNo() { W = 120; }

void PopUpYesNo::setPopUp(const std::string& text, HostCommandPtr yes, HostCommandPtr no) {
  info = text;
  H = 29;
  cmdYes = std::move(yes);
  cmdNo = std::move(no);
  const HostImage* img = HostGameScreen::buttonImage;
  for (HostCommand* c : {cmdYes.get(), cmdNo.get()}) {
    if (!c) continue;
    c->image = img;
    c->focusImage = HostGameScreen::buttonFocusImage;
  }
  if (cmdYes && img) {
    // Both take the size of the yes button's image; without an image they keep the standard size.
    int w = HostGraphics::imageWidth(cmdYes->image), h = HostGraphics::imageHeight(cmdYes->image);
    for (HostCommand* c : {cmdYes.get(), cmdNo.get()})
      if (c) c->w = w, c->h = h;
  }
  last = HostClock::nowMillis();
  int length = HostText::utf16Length(text);
  dem = length < 45 ? 15 : length / 3;
  hintFor = -1;
  HostTextScroller::reset();
  hintLine.reset();
}

void PopUpYesNo::update() {
  if (!info) return;
  int sw = HostCanvas::width;
  X = sw - W - 5;
  Y = 45;
  if (sw - 50 > W + 155) {
    X = sw - W - 55;
    // Under the map line, which the popup would cover at the top of a wide screen (the narrow
    // screen's place is under it already).
    Y = std::max(5, HostGameHud::layout().topRightFreeY);
  }
  if (cmdYes) {
    cmdYes->x = X - 35;
    cmdYes->y = Y;
  }
  curr = HostClock::nowMillis();
  if (HostLog::debugEnabled) HostLog::out("curr - last= " + std::to_string(curr - last));
  bool end = false;
  if (curr - last >= 1000) {
    last = HostClock::nowMillis();
    --dem;
    end = dem <= 0;
  } else {
    end = dem <= 0;
  }
  if (end && HostGameScreen::yesNoPopup.get() == this) HostGameScreen::yesNoPopup.reset();
}

void PopUpYesNo::paint(HostGraphics& g) {
  int e = HostCanvas::isTouch ? 0 : 10;
  HostPopupFrame::paint(g, X, Y, W, H + e, 0xFFFFFF, false);
  if (!info) return;
  HostTextScroller::paint(g, *info, X + 5, Y + H / 2 - (HostCanvas::isTouch ? 4 : 6), W - 10, H, HostFont::regular);
  if (HostCanvas::isTouch) {
    if (!cmdYes) return;
    cmdYes->paint(g);
    HostFont::yellow.drawString(g, std::to_string(dem), cmdYes->x + cmdYes->w / 2, cmdYes->y + cmdYes->h + 5, 2,
                                HostFont::grey);
    return;
  }
  // The hint changes once a second; build it only then.
  if (hintFor != dem || hintQwerty != HostTextField::isQwerty) {
    hintQwerty = HostTextField::isQwerty;
    hintFor = dem;
    // In place: the buffer sized for the first, longest countdown serves every later second.
    hint.assign(hintQwerty ? mResources::do_accept_qwerty : mResources::do_accept)
        .append(std::to_string(dem))
        .append(")");
  }
  // A hint wider than the popup (the Vietnamese one is) scrolls inside it as the text does, so that
  // all of it, the seconds too, can be read; one that fits is centred.
  const int hintY = Y + H - 6, box = W - 10;
  if (HostFont::boldBlue.widthOf(hint) <= box)
    HostFont::boldBlue.drawString(g, hint, X + W / 2, hintY, 2);
  else
    HostTextScroller::paint(g, hint, X + 5, hintY, box, HostFont::boldBlue.height() + 4, HostFont::boldBlue, hintLine);
}
