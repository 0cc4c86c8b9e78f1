// The bag page of the side panel: item rows and the item's command menu.
#include "host/ui/HostBagPage.h"

#include <algorithm>
#include <charconv>

#include "host/HostHooks.h"
#include "host/draw/HostClipScope.h"
#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/game/HostCharacter.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostRequests.h"
#include "host/ui/HostEffects.h"
#include "host/ui/HostPanel.h"
#include "host/ui/HostPanelView.h"
#include "host/ui/HostPopupFrame.h"
#include "host/util/HostLog.h"

namespace {

// Lists the items held in the bag and runs a command on the one chosen. update either feeds the
// list, where a chosen row opens the menu, or, while menuItem is set, gives all input to the menu
// and returns before the list sees it. run closes the menu, then sends a use request or calls a
// hook. paint draws from the same list and menu state, and view ties box, update and paint
// together for the panel.
constexpr int kIcon = 24;

// The string is built on the first call and shared by all rows without a template.
const std::string& unknownName() {
  static const std::string s = "Vật phẩm lạ";
  return s;
}

// An item the template table does not know (it has no small image): a framed "?".
void paintUnknownIcon(HostGraphics& g, int cx, int cy) {
  HostPopupFrame::paint(g, cx - 8, cy - 8, 16, 16, 0x8A7A5A, false);
  HostFont::boldWhite.drawString(g, "?", cx, cy - HostFont::boldWhite.height() / 2, 2);
}

bool clickReleased() { return HostCanvas::pointerJustReleased && HostCanvas::pointerClick; }

// The bag's slot of the menu's item, if the bag still holds that item (a new bag message replaces the
// records: the slot then counts when it holds the same template).
int slotOfMenuItem() {
  HostCharacter* me = HostCharacter::me();
  const HostItemPtr& item = HostBagPage::menuItem;
  if (!me || !item) return -1;
  int slot = item->bagIndex;
  // The bag may have changed since the menu opened, so the remembered index is checked before it
  // is used.
  if (slot < 0 || slot >= static_cast<int>(me->bag.size())) return -1;
  const HostItemPtr& now = me->bag[static_cast<size_t>(slot)];
  if (!now) return -1;
  if (now == item) return slot;
  // A different record counts only if both templates are known and have the same id; two unknown
  // items never match this way.
  return now->template_ && item->template_ && now->template_->id == item->template_->id ? slot : -1;
}

}  // namespace

// Counts filled slots only, so a row number is not a bag index.
int HostBagPage::rowCount() {
  HostCharacter* me = HostCharacter::me();
  if (!me) return 0;
  return static_cast<int>(
      std::count_if(me->bag.begin(), me->bag.end(), [](const HostItemPtr& p) { return p != nullptr; }));
}

// Row numbers skip empty slots. For a bag of A, empty, B and row 1: A lowers row to 0, the empty
// slot leaves it alone, and B is returned although it sits in slot 2. A row past the last item
// gives nullptr.
HostItemPtr HostBagPage::rowItem(int row) {
  HostCharacter* me = HostCharacter::me();
  if (!me || row < 0) return nullptr;
  for (const HostItemPtr& p : me->bag)
    if (p && row-- == 0) return p;
  return nullptr;
}

HostRect HostBagPage::menuRect(const HostPanelPages::Layout& l, int rowTop) {
  int h = static_cast<int>(kCommands.size()) * kMenuRowH + 8;
  // Keeps the box on the screen: at canvas height 240 and h 68, a row top of 200 becomes 170. The
  // inner max keeps the upper bound from falling below 2, as std::clamp requires.
  int y = std::clamp(rowTop, 2, std::max(2, HostCanvas::height - h - 2));
  return {l.w + 2, y, kMenuW, h};
}

void HostBagPage::closeMenu() {
  // An empty menuItem is what marks the menu as closed; the row of -1 matches no painted row.
  menuItem.reset();
  menuRow = -1;
  menuFocus = 0;
}

void HostBagPage::run(Command c) {
  // The item and its slot are both read before closeMenu, which clears the menuItem they come
  // from.
  HostItemPtr item = menuItem;
  int slot = slotOfMenuItem();
  closeMenu();
  if (!item) return;
  switch (c) {
    case USE:
      // Only USE needs the slot, because its request names the item by bag index; the other two
      // commands hand the item itself to their hook.
      if (slot < 0) {
        HostLog::warn("bag: the item left its slot before use");
        return;
      }
      HostRequests::instance().useItem(0, 1, slot, -1);
      break;
    case AUTO_USE:
      if (HostHooks::table().autoUseItem)
        HostHooks::table().autoUseItem(*item);
      else
        HostLog::warn("bag: no auto-use handler installed");
      break;
    case AUTO_BUY:
      if (HostHooks::table().autoBuyItem)
        HostHooks::table().autoBuyItem(*item);
      else
        HostLog::warn("bag: no auto-buy handler installed");
      break;
  }
}

void HostBagPage::update(HostPanel& panel) {
  // A menu left open when the panel closed (or another page showed) does not come back with it.
  if (HostCanvas::frameTick - lastUpdateTick_ > 1) closeMenu();
  // Updates at ticks 10 and 11 differ by 1 and keep the menu; if the next comes at tick 15, the
  // difference of 4 closes it.
  lastUpdateTick_ = HostCanvas::frameTick;
  HostPanelPages::Layout l = HostPanelPages::layout(panel, kRowH);
  // Points at the shared key array, so setting an entry to false consumes that key for later
  // readers too.
  bool* keys = HostCanvas::keyPressed;
  if (menuItem) {
    // The open menu has the input: its keys, a tap on a command, and a tap elsewhere closes it.
    int n = static_cast<int>(kCommands.size());
    HostRect box = menuRect(l, HostPanelPages::rowY(list, l, std::max(0, menuRow)));
    // Adding n - 1 steps back without a negative remainder: with n 3, focus 0 goes to 2.
    if (keys[HostKey::SLOT_UP] || keys[HostKey::SLOT_DESKTOP_UP]) menuFocus = (menuFocus + n - 1) % n;
    if (keys[HostKey::SLOT_DOWN] || keys[HostKey::SLOT_DESKTOP_DOWN]) menuFocus = (menuFocus + 1) % n;
    keys[HostKey::SLOT_UP] = keys[HostKey::SLOT_DOWN] = false;
    keys[HostKey::SLOT_DESKTOP_UP] = keys[HostKey::SLOT_DESKTOP_DOWN] = false;
    if (keys[HostKey::SLOT_FIRE]) {
      keys[HostKey::SLOT_FIRE] = false;
      run(static_cast<Command>(menuFocus));
      return;
    }
    if (keys[HostKey::SLOT_RIGHT_SOFT]) {  // closes the menu, not the panel
      keys[HostKey::SLOT_RIGHT_SOFT] = false;
      closeMenu();
      return;
    }
    if (clickReleased()) {
      // The tap is consumed wherever it lands, so closing the menu does not also choose a row
      // beneath it.
      HostCanvas::pointerJustReleased = false;
      int px = HostCanvas::pointerX, py = HostCanvas::pointerY;
      // The 4 px are the padding above the first command, the same as in paint. Integer division
      // rounds toward zero, so with 20 px rows a tap 3 px above the first command would also give
      // row 0; the test of py against box.y + 4 rules that out.
      int row = (py - box.y - 4) / kMenuRowH;
      if (px >= box.x && px < box.x + box.w && py >= box.y + 4 && row >= 0 && row < n)
        run(static_cast<Command>(row));
      else
        closeMenu();
    }
    return;
  }
  int rows = rowCount();
  int chosen = HostPanelPages::updateList(list, l, rows);
  // A negative result means no row was chosen in this frame.
  if (chosen < 0) return;
  menuItem = rowItem(chosen);
  menuRow = chosen;
  menuFocus = 0;
}

void HostBagPage::paint(HostGraphics& g, HostPanel& panel) {
  HostPanelPages::Layout l = HostPanelPages::layout(panel, kRowH);
  HostPanelPages::paintFrame(g, l, title);
  HostCharacter* me = HostCharacter::me();
  int rows = rowCount();
  // Also covers a missing character, for which rowCount gives 0, so me can be used without a check
  // below.
  if (rows == 0) {
    HostFont::grey.drawString(g, "Hành trang trống", l.w / 2, l.listY + 8, 2);
    return;
  }
  int first = 0, last = 0;
  HostPanelPages::visibleRange(list, l, rows, first, last);
  // The two caches are indexed by row and only grow. The -1 in a new entry differs from any real
  // count, so its text is made at the first paint.
  if (quantityText_.size() < static_cast<size_t>(last)) {
    quantityText_.resize(static_cast<size_t>(last));
    quantityShown_.resize(static_cast<size_t>(last), -1);
  }
  {
    HostClipScope clip(g, l.listX - g.translateX(), l.listY - g.translateY(), l.listW, l.listH);
    int row = 0;
    for (const HostItemPtr& item : me->bag) {
      if (!item) continue;
      int i = row++;
      // Rows above the visible range are counted but not drawn, and the loop stops at the first
      // row below it.
      if (i < first) continue;
      if (i >= last) break;
      auto k = static_cast<size_t>(i);
      // The text depends on the quantity alone, so it stays right even if another item with the
      // same quantity moves into the row.
      if (quantityShown_[k] != item->quantity) {
        quantityShown_[k] = item->quantity;
        // Written in place: GCC 12 at -O3 sees a false overlap in the "x" + std::to_string concatenation
        // (-Wrestrict), and this needs no temporary string either.
        char text[16] = {'x'};
        // to_chars writes no terminator, so the text is taken up to the end pointer it returns.
        const auto written = std::to_chars(text + 1, text + sizeof text, item->quantity);
        quantityText_[k].assign(text, written.ptr);
      }
      paintItemRow(g, *item, {l.listX, HostPanelPages::rowY(list, l, i), l.listW, l.rowH},
                   i == list.focus || i == menuRow, quantityText_[k]);
    }
  }

  // Painted after the list's clip has ended, because the menu lies to the right of the panel, and
  // last, so that it covers what is beneath.
  if (menuItem) {
    HostRect box = menuRect(l, HostPanelPages::rowY(list, l, std::max(0, menuRow)));
    HostPopupFrame::paintDialogFrame(g, box.x, box.y, box.w, box.h);
    for (size_t c = 0; c < kCommands.size(); ++c) {
      int y = box.y + 4 + static_cast<int>(c) * kMenuRowH;
      if (static_cast<int>(c) == menuFocus) g.fillRect(box.x + 2, y, box.w - 4, kMenuRowH, 0xE8C468, 1.0f);
      HostFont::boldDark.drawString(g, kCommands[c], box.x + box.w / 2,
                                    y + (kMenuRowH - HostFont::boldDark.height()) / 2, 2);
    }
  }
}

void HostBagPage::paintItemRow(HostGraphics& g, const HostItem& item, const HostRect& row, bool focused,
                               std::string_view quantity) {
  g.fillRect(row.x, row.y + 1, row.w, row.h - 2, focused ? 0x5A4A2A : 0x2E281E, 1.0f);
  // The icon is placed by its centre: for row.x 10 that is 25, so 24 px cover 13 to 37, and the
  // name starts at 42.
  int iconX = row.x + 3 + kIcon / 2, iconY = row.y + row.h / 2;
  const HostItemTemplate* t = item.template_;
  if (t)
    HostSmallImage::draw(g, t->iconId, iconX, iconY, 0, HostAnchor::CENTER);
  else
    paintUnknownIcon(g, iconX, iconY);
  int textY = row.y + (row.h - HostFont::boldWhite.height()) / 2;
  HostFont::boldWhite.drawString(g, t ? t->name : unknownName(), row.x + kIcon + 8, textY, 0);
  HostFont::boldYellow.drawString(g, quantity, row.x + row.w - 4, textY, 1);
}

HostRect HostBagPage::box(const HostPanel& panel) { return HostPanelPages::layout(panel, kRowH).box(); }

HostPanelView& HostBagPage::view() {
  // One view, made on the first call and kept, so the returned reference stays valid.
  static HostStaticPanelView view(&box, &update, &paint);
  return view;
}
