// The game screen's command menu: layout, keys and taps, painting.
#include "host/ui/HostGameMenu.h"

#include "host/HostHooks.h"
#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostPopupFrame.h"
#include "host/ui/HostTexts.h"
#include "host/util/HostLog.h"

namespace {

constexpr int kRowW = 120, kRowH = 22, kPad = 6;
constexpr int kBottomGap = 32;  // px left free under the menu for the chat and menu buttons

bool tapped(const HostRect& r) {
  return HostCanvas::pointerJustReleased && HostCanvas::pointerClick && HostCanvas::isPointerHeldIn(r.x, r.y, r.w, r.h);
}

}  // namespace

// The height follows ENTRY_COUNT and the frame grows upwards from the gap. With two rows h is 2 *
// 22 + 12 = 56, so on a 240 px high screen the frame starts at 152 and the rows at 158 and 180.
HostGameMenu::Layout HostGameMenu::layout() {
  Layout l;
  const int h = ENTRY_COUNT * kRowH + 2 * kPad;
  l.frame = {4, HostCanvas::height - kBottomGap - h, kRowW + 2 * kPad, h};
  l.rowX = l.frame.x + kPad, l.rowY0 = l.frame.y + kPad, l.rowW = kRowW, l.rowH = kRowH;
  return l;
}

// The captions must stand in the order of Entry. The index is not checked, so entry has to be from
// 0 to ENTRY_COUNT - 1.
const std::string& HostGameMenu::caption(int entry) {
  // Built once: the texts are the client's once its table is loaded, which happens before play.
  static const std::array<std::string, ENTRY_COUNT> captions = {HostTexts::get(HostTextId::SELECT_SERVER),
                                                                HostTexts::get(HostTextId::CLOSE)};
  return captions[static_cast<size_t>(entry)];
}

void HostGameMenu::open() {
  focus = 0;
  HostCanvas::menuShown = true;
  // Pending input is dropped so that the tap or key that opened the menu does not also act on a
  // row.
  HostCanvas::clearAllPointerEvents();
  HostCanvas::clearKeyPressed();
}

void HostGameMenu::close() {
  HostCanvas::menuShown = false;
  HostCanvas::clearAllPointerEvents();
  HostCanvas::clearKeyPressed();
}

void HostGameMenu::run(int entry) {
  // Closing first means the chooser starts with the menu hidden and the input cleared. The CLOSE
  // row needs nothing more.
  close();
  if (entry != CHANGE_SERVER) return;
  if (const auto& chooser = HostHooks::table().openServerChooser)
    chooser();
  else
    HostLog::warn("change server: no server chooser installed");
}

void HostGameMenu::update() {
  if (!HostCanvas::menuShown) return;
  bool* keys = HostCanvas::keyPressed;
  if (keys[HostKey::SLOT_RIGHT_SOFT]) return close();
  // Adding ENTRY_COUNT - 1 steps back without going negative: from row 0 of 2, (0 + 2 - 1) % 2
  // gives row 1.
  if (keys[HostKey::SLOT_UP]) focus = (focus + ENTRY_COUNT - 1) % ENTRY_COUNT;
  if (keys[HostKey::SLOT_DOWN]) focus = (focus + 1) % ENTRY_COUNT;
  // Tested after the moves, so fire pressed in the same frame as a direction runs the newly
  // focused row.
  if (keys[HostKey::SLOT_FIRE] || keys[HostKey::SLOT_LEFT_SOFT]) return run(focus);
  // Drops the keys left over, so code that runs later in the frame does not act on them while the
  // menu is open.
  HostCanvas::clearKeyPressed();
  const Layout l = layout();
  for (int i = 0; i < ENTRY_COUNT; ++i)
    if (tapped(l.row(i))) return run(i);
  // A tap on the padding between frame and rows does nothing; only one outside the frame closes
  // the menu.
  if (HostCanvas::pointerJustReleased && HostCanvas::pointerClick &&
      !l.frame.contains(HostCanvas::pointerX, HostCanvas::pointerY))
    close();
}

void HostGameMenu::paint(HostGraphics& g) {
  if (!HostCanvas::menuShown) return;
  const Layout l = layout();
  HostPopupFrame::paint(g, l.frame.x, l.frame.y, l.frame.w, l.frame.h, 0x2A1F12, false);
  for (int i = 0; i < ENTRY_COUNT; ++i) {
    const HostRect r = l.row(i);
    // The plate is 1 px shorter at top and bottom, which leaves a 2 px gap between rows, while the
    // tap area keeps the full row height.
    HostPopupFrame::paint(g, r.x, r.y + 1, r.w, r.h - 2, i == focus ? 0xF5D76E : 0xE8C468, false);
    HostFont::boldDark.drawString(g, caption(i), r.x + r.w / 2, r.y + r.h / 2 - 5, 2);
  }
}
