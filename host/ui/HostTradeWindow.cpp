// The trade window: layout, input, drawing, and the typed quantities and Coin.
#include "host/ui/HostTradeWindow.h"

#include <algorithm>
#include <charconv>

#include "host/draw/HostClipScope.h"
#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostTrade.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostBagPage.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostChatFieldView.h"
#include "host/ui/HostInfo.h"
#include "host/ui/HostPanel.h"
#include "host/ui/HostPanelView.h"
#include "host/ui/HostPopupFrame.h"
#include "host/ui/HostTexts.h"

namespace {

// Runs the trade window as a panel page whose state is class-wide. update and paint each compute
// the layout anew and read the offers straight from HostTrade, so the window keeps no copy of
// them. Choosing a bag row leads through pick to an offer, directly for a single item or by way of
// the chat field for a stack. The typed text comes back in onChatFromMe, where entrySlot tells
// whether it is a quantity or Coin.
constexpr int kMargin = 8;  // px between the window and the screen's top and sides
constexpr int kPad = 8;     // px between the window's parts
constexpr int kMaxW = 460;  // px: two columns of item names side by side
constexpr int kMaxH = 280;  // px
constexpr int kButtonH = 22;
// The chat field, where quantities and Coin are typed, stays in view under the window.
constexpr int kChatRoom = HostChatFieldView::kBoxH + 2 * kMargin;

bool tapped(const HostRect& r) {
  // This only tests the release; callers clear the pointer events themselves before they act.
  return HostCanvas::pointerJustReleased && HostCanvas::pointerClick && HostCanvas::isPointerHeldIn(r.x, r.y, r.w, r.h);
}

HostTextId captionOf(int b) {
  // The order has to follow Button, since the same index is cast to Button when a button is
  // pressed.
  static constexpr HostTextId kCaptions[HostTradeWindow::kButtons] = {
      HostTextId::TRADE_SELECT_ITEM, HostTextId::TRADE_MONEY_BUTTON, HostTextId::TRADE_LOCK, HostTextId::CANCEL};
  return kCaptions[b];
}

// Looked up once: the text table is loaded before any trade opens.
constexpr size_t kTextIds = static_cast<size_t>(HostTextId::NOT_ENOUGH_MONEY) + 1;
const std::string& text(HostTextId id) {
  static std::array<std::string, kTextIds> texts;
  static std::array<bool, kTextIds> loaded{};
  auto i = static_cast<size_t>(id);
  // Each caption is fetched on first use and then stays as it is. The strings live in a static
  // array, so the returned references remain valid.
  if (!loaded[i]) texts[i] = HostTexts::get(id), loaded[i] = true;
  return texts[i];
}

void openEntry(HostTextId caption, const std::string& prompt) {
  // Callers set entrySlot before this, as it decides how the listener reads the number. The field
  // is fully set up before startChat opens it.
  HostChatField& f = HostChatField::instance();
  f.strChat = text(caption);
  f.prompt = prompt;
  f.setInputType(HostChatField::NUMERIC);
  f.startChat(&HostTradeWindow::listener(), "");
}

// A whole number typed in the numeric field (blanks and a plus sign allowed around it).
bool parseNumber(const std::string& s, int64_t& out) {
  // " +50 " is trimmed to "50", while a lone "+" has no first character and fails.
  size_t b = s.find_first_not_of(" +"), e = s.find_last_not_of(' ');
  if (b == std::string::npos) return false;
  auto [p, ec] = std::from_chars(s.data() + b, s.data() + e + 1, out);
  // The whole rest must be digits: "12a" stops early and fails, and so does a number too large for
  // 64 bits. A minus sign does pass, so callers check the lower bound.
  return ec == std::errc() && p == s.data() + e + 1;
}

}  // namespace

HostTradeWindow& HostTradeWindow::listener() {
  // The one object exists so that the chat field has a listener to call back.
  static HostTradeWindow w;
  return w;
}

// [SECTION] Layout

HostTradeWindow::Layout HostTradeWindow::layout() {
  Layout l;
  const int w = std::min(HostCanvas::width - 2 * kMargin, kMaxW);
  const int h = std::min(HostCanvas::height - kChatRoom - kMargin, kMaxH);
  l.box = {(HostCanvas::width - w) / 2, kMargin, w, h};
  l.titleY = l.box.y + 5;
  l.headerY = l.box.y + 24;
  l.stateY = l.headerY + 14;
  l.listY = l.stateY + 16;
  // The title, names, states and list are placed from the top down, the buttons, hint and Coin
  // line from the bottom up. The rows get what is left between them, at least one.
  const int buttonY = l.box.y + h - kButtonH - 6;
  l.hintY = buttonY - 16;
  l.coinY = l.hintY - 16;
  l.rows = std::max(1, (l.coinY - 2 - l.listY) / kRowH);
  // A window 460 px wide has two columns of (460 - 24) / 2 = 218 px, with 8 px at each side and
  // between them.
  const int colW = (w - 3 * kPad) / 2;
  l.mine = {l.box.x + kPad, l.headerY, colW, l.coinY + 14 - l.headerY};
  l.partners = {l.mine.x + colW + kPad, l.headerY, colW, l.mine.h};
  const int bw = (w - (kButtons + 1) * kPad) / kButtons;
  for (int i = 0; i < kButtons; ++i)
    l.buttons[static_cast<size_t>(i)] = {l.box.x + kPad + i * (bw + kPad), buttonY, bw, kButtonH};
  return l;
}

HostPanelPages::Layout HostTradeWindow::Layout::bagList() const {
  // Lets the shared list code run inside the own column. The height is a whole number of rows, so
  // a list at its top shows no cut row.
  HostPanelPages::Layout p;
  p.w = box.x + box.w, p.h = box.y + box.h;
  p.listX = mine.x, p.listY = listY, p.listW = mine.w, p.listH = rows * kRowH;
  p.rowH = kRowH;
  return p;
}

// The page claims the whole screen, so no tap counts as beside it and closes the panel in the
// middle of a trade.
HostRect HostTradeWindow::box(const HostPanel&) { return {0, 0, HostCanvas::width, HostCanvas::height}; }

HostPanelView& HostTradeWindow::view() {
  static HostStaticPanelView view(&box, &update, &paint);
  return view;
}

// [SECTION] The bag list and the actions

int HostTradeWindow::bagRowCount() {
  HostCharacter* me = HostCharacter::me();
  if (!me) return 0;
  int n = 0;
  // A slot is a row while part of its stack is still free to offer. bagRowSlot must find the same
  // rows, but it asks by position and this by bagIndex, so an item's bagIndex has to equal its
  // place in the bag.
  for (const HostItemPtr& p : me->bag)
    if (p && HostTrade::offered(p->bagIndex) < p->quantity) ++n;
  return n;
}

int HostTradeWindow::bagRowSlot(int row) {
  HostCharacter* me = HostCharacter::me();
  if (!me || row < 0) return -1;
  for (size_t i = 0; i < me->bag.size(); ++i) {
    const HostItemPtr& p = me->bag[i];
    // row is counted down only at slots that qualify, because the tests before it short-circuit.
    // For row 1 the first such slot lowers it to 0 and the second is returned.
    if (p && HostTrade::offered(static_cast<int>(i)) < p->quantity && row-- == 0) return static_cast<int>(i);
  }
  return -1;
}

void HostTradeWindow::press(Button b) {
  switch (b) {
    case ADD:
      picking = !picking;
      // The list's focus and offset start from the top each time it is opened or closed.
      bag = {};
      break;
    case COIN:
      picking = false;
      // -1 marks the number about to be typed as Coin instead of a quantity.
      entrySlot = -1;
      openEntry(HostTextId::TRADE_INPUT_MONEY, text(HostTextId::TRADE_MONEY));
      break;
    case CONFIRM:
      HostTrade::confirm();
      break;
    case CANCEL:
      HostTrade::cancel();
      break;
  }
}

void HostTradeWindow::pick(int slot) {
  // The bag list closes before the checks, so a slot that has become invalid, or -1 from
  // bagRowSlot, also ends the picking.
  picking = false;
  HostCharacter* me = HostCharacter::me();
  if (!me || slot < 0 || slot >= static_cast<int>(me->bag.size()) || !me->bag[static_cast<size_t>(slot)]) return;
  const HostItem& item = *me->bag[static_cast<size_t>(slot)];
  if (item.quantity <= 1) return HostTrade::offerItem(slot, 1);
  // The slot is kept, not the item, because the bag may change while the quantity is typed.
  entrySlot = slot;
  openEntry(HostTextId::TRADE_INPUT_QUANTITY, item.template_ ? item.template_->name : std::string("x"));
}

void HostTradeWindow::onChatFromMe(const std::string& typed, const std::string&) {
  HostCharacter* me = HostCharacter::me();
  // The trade may have ended while the field was open; the text is then dropped without a message.
  if (!HostTrade::isOpen() || !me) return;
  int64_t n = 0;
  const bool number = parseNumber(typed, n);
  if (entrySlot >= 0) {
    const int slot = entrySlot;
    // Cleared before the checks, so a rejected quantity does not leave its slot behind.
    entrySlot = -1;
    // The item is looked up again, so the limit is the quantity held now and not the one at the
    // time of picking.
    const HostItemPtr held = slot < static_cast<int>(me->bag.size()) ? me->bag[static_cast<size_t>(slot)] : nullptr;
    if (!number || n < 1 || !held || n > held->quantity) return HostInfo::addTopInfo(text(HostTextId::QUANTITY_WRONG));
    return HostTrade::offerItem(slot, static_cast<int>(n));
  }
  // Zero is accepted for Coin, while a quantity starts at 1.
  if (!number || n < 0) return HostInfo::addTopInfo(text(HostTextId::MONEY_WRONG));
  if (n > me->coin) return HostInfo::addTopInfo(text(HostTextId::NOT_ENOUGH_MONEY));
  HostTrade::offerCoin(n);
}

// [SECTION] Input

void HostTradeWindow::update(HostPanel& panel) {
  // A window left without a trade (its end came while the panel showed another page) goes.
  if (!HostTrade::isOpen()) return panel.hideNow();
  // The field where a quantity or the Coin is typed has the input, its buttons their taps.
  if (HostChatField::instance().isShown) return;
  const Layout l = layout();
  bool* keys = HostCanvas::keyPressed;
  // With the bag list open this key only closes the list; otherwise it cancels the trade.
  if (keys[HostKey::SLOT_RIGHT_SOFT]) {
    keys[HostKey::SLOT_RIGHT_SOFT] = false;
    if (picking)
      picking = false;
    else
      press(CANCEL);
    return;
  }
  for (int b = 0; b < kButtons; ++b)
    if (tapped(l.buttons[static_cast<size_t>(b)])) {
      // Cleared before the press, so the same tap does not also reach the chat field or list that
      // it opens.
      HostCanvas::clearAllPointerEvents();
      return press(static_cast<Button>(b));
    }
  if (picking) {
    // updateList returns a row among the offerable items, which bagRowSlot translates into a bag
    // slot. The return below keeps the list's keys away from the focus ring.
    const int chosen = HostPanelPages::updateList(bag, l.bagList(), bagRowCount());
    if (chosen >= 0) pick(bagRowSlot(chosen));
    return;
  }
  // Only rows that fit in the column take part in taps and the ring.
  const int own = std::min(l.rows, static_cast<int>(HostTrade::mine.items.size()));
  for (int i = 0; i < own; ++i)
    if (tapped(l.row(l.mine, i))) {
      HostCanvas::clearAllPointerEvents();
      return HostTrade::withdrawItem(HostTrade::mine.items[static_cast<size_t>(i)].bagIndex);
    }
  // Keys: the own rows, then the buttons, in one ring.
  const int entries = own + kButtons;
  const bool up = keys[HostKey::SLOT_UP] || keys[HostKey::SLOT_DESKTOP_UP];
  const bool down = keys[HostKey::SLOT_DOWN] || keys[HostKey::SLOT_DESKTOP_DOWN];
  const bool onButtons = focus >= own;
  // With two own rows and four buttons the ring has six entries: up from 0 goes to 5, the last
  // button, and down from 5 returns to 0. Adding entries - 1 avoids a negative remainder.
  if (up) focus = (focus + entries - 1) % entries;
  if (down) focus = (focus + 1) % entries;
  // Left and right circle among the buttons alone, so they never reach the item rows.
  if (onButtons && keys[HostKey::SLOT_LEFT]) focus = own + (focus - own + kButtons - 1) % kButtons;
  if (onButtons && keys[HostKey::SLOT_RIGHT]) focus = own + (focus - own + 1) % kButtons;
  // The own rows may have become fewer since the last frame, which can leave the focus past the
  // end.
  focus = std::clamp(focus, 0, entries - 1);
  for (int k : {HostKey::SLOT_UP, HostKey::SLOT_DOWN, HostKey::SLOT_DESKTOP_UP, HostKey::SLOT_DESKTOP_DOWN,
                HostKey::SLOT_LEFT, HostKey::SLOT_RIGHT})
    keys[k] = false;
  if (keys[HostKey::SLOT_FIRE]) {
    keys[HostKey::SLOT_FIRE] = false;
    if (focus < own) return HostTrade::withdrawItem(HostTrade::mine.items[static_cast<size_t>(focus)].bagIndex);
    return press(static_cast<Button>(focus - own));
  }
  // Taps elsewhere in the window are its own, not the game's.
  if (HostCanvas::pointerJustReleased && l.box.contains(HostCanvas::pointerX, HostCanvas::pointerY))
    HostCanvas::pointerJustReleased = false;
}

// [SECTION] Drawing

const std::string& HostTradeWindow::coinCaption(int side, int64_t coin) {
  auto s = static_cast<size_t>(side);
  // The text is rebuilt only when the amount of that side changes, so painting each frame does not
  // build a new string.
  if (coinShown_[s] != coin) {
    coinShown_[s] = coin;
    coinText_[s] = text(HostTextId::TRADE_MONEY) + ": " + std::to_string(coin);
  }
  return coinText_[s];
}

void HostTradeWindow::paint(HostGraphics& g, HostPanel&) {
  if (!HostTrade::isOpen()) return;
  const Layout l = layout();
  HostPopupFrame::paintDialogFrame(g, l.box.x, l.box.y, l.box.w, l.box.h);
  // The title is kept per trade and built again once tradeId differs.
  if (titleTrade_ != HostTrade::tradeId) {
    titleTrade_ = HostTrade::tradeId;
    title_ = text(HostTextId::TRADE) + " - " + HostTrade::partnerName;
  }
  HostFont::boldRed.drawString(g, title_, l.box.x + l.box.w / 2, l.titleY, 2);

  const int own = static_cast<int>(HostTrade::mine.items.size());
  struct Column {
    const HostRect& rect;
    const HostTrade::Offer& offer;
    const std::string& name;
    int side;
    bool own;
  };
  const Column columns[2] = {{l.mine, HostTrade::mine, text(HostTextId::TRADE_YOU), 0, true},
                             {l.partners, HostTrade::partners, HostTrade::partnerName, 1, false}};
  for (const Column& c : columns) {
    HostFont::boldDark.drawString(g, c.name, c.rect.x + 2, l.headerY, 0);
    if (c.offer.confirmed)
      HostFont::boldGreen.drawString(g, text(HostTextId::TRADE_LOCKED), c.rect.x + 2, l.stateY, 0);
    else
      HostFont::grey.drawString(g, text(HostTextId::TRADE_NOT_LOCKED), c.rect.x + 2, l.stateY, 0);
    g.fillRect(c.rect.x, l.listY, c.rect.w, l.rows * kRowH, 0xE6D5AE, 1.0f);
    // While picking, the own column is left empty here because the bag list is painted over it
    // below.
    if (!(c.own && picking)) {
      HostClipScope clip(g, c.rect.x - g.translateX(), l.listY - g.translateY(), c.rect.w, l.rows * kRowH);
      const int shown = std::min(l.rows, static_cast<int>(c.offer.items.size()));
      for (int i = 0; i < shown; ++i) {
        const HostTrade::Entry& e = c.offer.items[static_cast<size_t>(i)];
        // An entry without an item leaves its row blank, so later rows keep their places.
        if (!e.item) continue;
        // A short caption: it fits the string's own buffer, so this allocates nothing.
        const std::string quantity = std::string("x").append(std::to_string(e.item->quantity));
        HostBagPage::paintItemRow(g, *e.item, l.row(c.rect, i), c.own && focus == i, quantity);
      }
    }
    HostFont::boldDark.drawString(g, coinCaption(c.side, c.offer.coin), c.rect.x + 2, l.coinY, 0);
  }

  if (picking) {
    // The bag list over the own column.
    const HostPanelPages::Layout bl = l.bagList();
    const int rows = bagRowCount();
    int first = 0, last = 0;
    HostPanelPages::visibleRange(bag, bl, rows, first, last);
    HostClipScope clip(g, bl.listX - g.translateX(), bl.listY - g.translateY(), bl.listW, bl.listH);
    for (int i = first; i < last; ++i) {
      const int slot = bagRowSlot(i);
      // Any row below bagRowCount has a character and a valid slot, as both calls read the same
      // bag within this paint.
      const HostItemPtr& item = HostCharacter::me()->bag[static_cast<size_t>(slot)];
      // Shows what can still be offered: of 10 items with 4 in the offer, the row reads x6.
      const std::string quantity = std::string("x").append(std::to_string(item->quantity - HostTrade::offered(slot)));
      HostBagPage::paintItemRow(g, *item, {bl.listX, HostPanelPages::rowY(bag, bl, i), bl.listW, bl.rowH},
                                i == bag.focus, quantity);
    }
  }

  if (HostTrade::mine.confirmed && !HostTrade::partners.confirmed)
    HostFont::boldBlue.drawString(g, text(HostTextId::TRADE_WAIT_PARTNER), l.box.x + l.box.w / 2, l.hintY, 2);

  for (int b = 0; b < kButtons; ++b) {
    const HostRect& r = l.buttons[static_cast<size_t>(b)];
    // Besides a held or focused button, the add button stays lit while its list is open and the
    // confirm button once the own side is locked.
    const bool lit = (HostCanvas::pointerDown && HostCanvas::isPointerHeldIn(r.x, r.y, r.w, r.h)) ||
                     (!picking && focus == own + b) || (b == ADD && picking) ||
                     (b == CONFIRM && HostTrade::mine.confirmed);
    HostPopupFrame::paint(g, r.x, r.y, r.w, r.h, lit ? 0xF5D76E : 0xE8C468, false);
    HostFont::boldDark.drawString(g, text(captionOf(b)), r.x + r.w / 2, r.y + r.h / 2 - 5, 2);
  }
}
