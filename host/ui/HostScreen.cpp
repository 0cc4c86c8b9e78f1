// Screen and dialog bases.
#include "host/ui/HostScreen.h"

#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostPopupFrame.h"
#include "host/ui/HostTexts.h"

namespace {

// Soft keys sit at the bottom of the screen: left, center, right thirds.
void placeSoftKey(HostCommand& c, int slot) {
  int w = HostCanvas::width / 3;
  c.w = w - 4;
  c.h = HostScreen::commandHeight;
  c.x = slot * w + 2;
  c.y = HostCanvas::height - c.h - 1;
}

}  // namespace

void HostCommandBar::updateCommands() {
  struct Entry {
    HostCommandPtr cmd;
    int key;
    int slot;
  };
  Entry entries[3] = {{left, HostKey::SLOT_LEFT_SOFT, 0}, {center, HostKey::SLOT_FIRE, 1}, {right, HostKey::SLOT_RIGHT_SOFT, 2}};
  for (auto& e : entries) {
    if (!e.cmd) continue;
    if (HostCanvas::keyPressed[e.key]) {
      HostCanvas::keyPressed[e.key] = false;
      e.cmd->performAction();
      return;
    }
  }
  if (HostCanvas::pointerJustReleased && HostCanvas::pointerClick) {
    for (auto& e : entries) {
      if (!e.cmd) continue;
      HostCommand probe = *e.cmd;
      if (!HostCanvas::isTouch) placeSoftKey(probe, e.slot);
      if (probe.isPointerPressInside()) {
        HostCanvas::clearAllPointerEvents();
        e.cmd->performAction();
        return;
      }
    }
  }
}

void HostCommandBar::paintCommands(HostGraphics& g) {
  HostCommandPtr cmds[3] = {left, center, right};
  for (int i = 0; i < 3; ++i) {
    if (!cmds[i]) continue;
    if (HostCanvas::isTouch) {
      cmds[i]->paint(g);
    } else {
      HostCommand soft = *cmds[i];
      placeSoftKey(soft, i);
      soft.image = nullptr;
      soft.paint(g);
    }
  }
}

void HostScreen::switchToMe() {
  HostCanvas::clearAllPointerEvents();
  HostCanvas::clearKeyPressed();
  HostCanvas::currentScreen = this;
}

void HostDialog::show() { HostCanvas::currentDialog = this; }

void HostBasicMessageDialog::setInfo(const std::string& text, HostCommandPtr l, HostCommandPtr c, HostCommandPtr r) {
  info = text;
  left = std::move(l), center = std::move(c), right = std::move(r);
  isWait = false;
}

void HostBasicMessageDialog::pleasewait() {
  setInfo(HostTexts::get(HostTextId::PLEASEWAIT), nullptr, nullptr, nullptr);
  show();
}

void HostBasicMessageDialog::paint(HostGraphics& g) {
  int y = HostCanvas::height - 118;
  HostPopupFrame::paintDialogFrame(g, 35, y, HostCanvas::width - 70, 80);
  HostFont::boldDark.drawString(g, info, HostCanvas::halfWidth, y + 30, 2);
  paintCommands(g);
}
