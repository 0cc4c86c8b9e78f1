// Screen and dialog bases.
#include "host/ui/HostScreen.h"

#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostPopupFrame.h"
#include "host/ui/HostTexts.h"

namespace {

// Serves the three commands of screens and dialogs, with input and drawing both taking their boxes
// from commandRect. updateCommands tries the keys first and then a tap, and performs at most one
// command per call. Showing a screen or dialog stores its bare pointer in HostCanvas, so the
// object must outlive its time as the current one.
struct Rect {
  int x, y, w, h;
};

// Soft keys sit at the bottom of the screen: left, center, right thirds.
Rect softKeyRect(int slot) {
  // On a 320 px screen a third is 106 px, so the center key starts at x 108 and is 102 px wide.
  int w = HostCanvas::width / 3;
  return {slot * w + 2, HostCanvas::height - HostScreen::commandHeight - 1, w - 4, HostScreen::commandHeight};
}

// Where a command answers and is drawn: its soft-key third without touch, its own place with touch.
Rect commandRect(const HostCommand& c, int slot) {
  return HostCanvas::isTouch ? Rect{c.x, c.y, c.w, c.h} : softKeyRect(slot);
}

}  // namespace

void HostCommandBar::updateCommands() {
  struct Entry {
    const HostCommandPtr& cmd;
    int key;
  };
  const Entry entries[3] = {
      {left, HostKey::SLOT_LEFT_SOFT}, {center, HostKey::SLOT_FIRE}, {right, HostKey::SLOT_RIGHT_SOFT}};
  for (const Entry& e : entries) {
    if (!e.cmd || !HostCanvas::keyPressed[e.key]) continue;
    // Cleared before the action runs, so a screen or dialog opened by it does not answer the same
    // press.
    HostCanvas::keyPressed[e.key] = false;
    HostCommandPtr keep = e.cmd;  // the action may replace the command
    keep->performAction();
    return;
  }
  if (!(HostCanvas::pointerJustReleased && HostCanvas::pointerClick)) return;
  for (int slot = 0; slot < 3; ++slot) {
    const HostCommandPtr& cmd = entries[slot].cmd;
    if (!cmd) continue;
    Rect r = commandRect(*cmd, slot);
    if (HostCanvas::isPointerHeldIn(r.x, r.y, r.w, r.h)) {
      HostCanvas::clearAllPointerEvents();
      HostCommandPtr keep = cmd;
      keep->performAction();
      return;
    }
  }
}

void HostCommandBar::paintCommands(HostGraphics& g) {
  const HostCommandPtr* cmds[3] = {&left, &center, &right};
  for (int slot = 0; slot < 3; ++slot) {
    const HostCommand* c = cmds[slot]->get();
    if (!c) continue;
    Rect r = commandRect(*c, slot);
    c->paintAt(g, r.x, r.y, r.w, r.h, HostCanvas::isTouch);
  }
}

void HostScreen::switchToMe() {
  // Input left from the previous screen is dropped, so the press that led here does not act again
  // on this one.
  HostCanvas::clearAllPointerEvents();
  HostCanvas::clearKeyPressed();
  HostCanvas::currentScreen = this;
}

void HostDialog::show() { HostCanvas::currentDialog = this; }

void HostBasicMessageDialog::setInfo(const std::string& text, HostCommandPtr l, HostCommandPtr c, HostCommandPtr r) {
  info = text;
  left = std::move(l), center = std::move(c), right = std::move(r);
  // Reset on each call, so a caller that wants the wait mark sets isWait afterwards.
  isWait = false;
}

void HostBasicMessageDialog::pleasewait() {
  // Without commands the dialog offers the user nothing to dismiss it with; other code has to
  // replace or close it.
  setInfo(HostTexts::get(HostTextId::PLEASEWAIT), nullptr, nullptr, nullptr);
  show();
}

void HostBasicMessageDialog::paint(HostGraphics& g) {
  // The box ends 38 px above the bottom, clear of the soft keys in the last 27 px.
  int y = HostCanvas::height - 118;
  HostPopupFrame::paintDialogFrame(g, 35, y, HostCanvas::width - 70, 80);
  HostFont::boldDark.drawString(g, info, HostCanvas::halfWidth, y + 30, 2);
  paintCommands(g);
}
