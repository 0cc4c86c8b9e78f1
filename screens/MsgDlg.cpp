// MsgDlg: layout, time-out and painting of the message dialog.
#include "screens/MsgDlg.h"

#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostPopupFrame.h"
#include "host/util/HostClock.h"
#include "resources/mResources.h"

// Shows one message box: layout splits the text into lines and sizes the box, paint centres those
// lines in it, and update closes the dialog once a deadline passes. The margin is picked here and
// not revisited, so the canvas needs its width first: 176 px or less gives 10, 177 to 320 gives
// 35, more gives 80.
MsgDlg::MsgDlg() {
  time = -1;
  padLeft = 35;
  if (HostCanvas::width <= 176) padLeft = 10;
  if (HostCanvas::width > 320) padLeft = 80;
}

void MsgDlg::layout(const std::string& text) {
  HostFont::boldLarge.splitToLines(text, HostCanvas::width - 2 * padLeft - 20, info);
  h = 80;
  // Up to four lines share the 80 px box; from five on it follows the text, so five lines of 14 px
  // give 5 * 14 + 20 = 90.
  if (info.size() >= 5) h = HostFont::boldLarge.height() * static_cast<int>(info.size()) + 20;
}

void MsgDlg::setInfo(const std::string& text, HostCommandPtr l, HostCommandPtr c, HostCommandPtr r) {
  layout(text);
  left = std::move(l), center = std::move(c), right = std::move(r);
  if (HostCanvas::isTouch) {
    int half = HostCanvas::width / 2;
    int y = HostCanvas::height - 50;
    if (left) left->x = half - 73, left->y = y;
    if (right) right->x = half + 5, right->y = y;
    if (center) center->x = half - 35, center->y = y;
  }
  isWait = false;
  time = -1;
}

void MsgDlg::setInfo(const std::string& text) { layout(text); }

void MsgDlg::pleasewait() {
  setInfo(mResources::PLEASEWAIT, nullptr, nullptr, nullptr);
  HostCanvas::openDialog(this);
  // Has to follow setInfo, which puts time back to -1 and would cancel the deadline.
  time = HostClock::nowMillis() + 5000;
}

void MsgDlg::show() {
  HostCanvas::openDialog(this);
  time = -1;
}

void MsgDlg::paint(HostGraphics& g) {
  g.setClip(0, 0, HostCanvas::width, HostCanvas::height);
  if (HostLoginScreen::continuingLogin) return;
  int y0 = HostCanvas::height - h - 38;
  HostPopupFrame::paintDialogFrame(g, padLeft, y0, HostCanvas::width - 2 * padLeft, h);
  int lineHeight = HostFont::boldLarge.height();
  int y = y0 + (h - lineHeight * static_cast<int>(info.size())) / 2;
  if (isWait) {
    HostCanvas::paintWaitSpinner(g, HostCanvas::halfWidth, y - 6);
    y += 6;
  } else {
    y -= 2;
  }
  for (const std::string& line : info) {
    HostFont::boldDark.drawString(g, line, HostCanvas::halfWidth, y, 2);
    y += lineHeight;
  }
  HostDialog::paint(g);
}

void MsgDlg::update() {
  HostDialog::update();
  // The -1 test comes first because the clock is past -1 at once, which would close a dialog meant
  // to stay.
  if (time != -1 && HostClock::nowMillis() > time) HostCanvas::closeDialog();
}
