// HostTradeWindow: the side panel's trade page (HostPanel::Page::Trade): the player's offer beside the
// partner's, each with its items, its Coin and whether that side has confirmed; the player's bag to
// add an item from; the buttons that add an item, set the Coin, confirm ("Khóa") and cancel ("Hủy").
// Quantities and Coin are typed in the chat field, which stays visible under the window. A tap on an
// item of the player's own offer takes it back. Keys: up and down move the focus over the own items
// and the buttons (left and right over the buttons), fire acts, the right soft key leaves the bag list
// or cancels the trade.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/draw/HostRect.h"
#include "host/ui/HostCommand.h"
#include "host/ui/HostPanelPages.h"

class HostGraphics;
class HostPanel;
class HostPanelView;

class HostTradeWindow : public HostChatListener {
 public:
  static constexpr int kRowH = 26;  // px of an item row (a 24 px icon)
  enum Button { ADD = 0, COIN = 1, CONFIRM = 2, CANCEL = 3 };
  static constexpr int kButtons = 4;

  // The window's parts, from the screen's size; used by update and paint alike.
  struct Layout {
    HostRect box;                            // the window's frame
    int titleY = 0;                          // top of the title
    HostRect mine, partners;                 // the two offer columns: header to Coin line
    int headerY = 0, stateY = 0;             // tops of each column's name and confirmation lines
    int listY = 0, rows = 0;                 // top of the first item row; item rows that fit
    int coinY = 0, hintY = 0;                // tops of the Coin lines and of the hint under them
    std::array<HostRect, kButtons> buttons;  // in Button order
    // Item row i of a column (the bag list uses the own column's rows).
    HostRect row(const HostRect& column, int i) const { return {column.x, listY + i * kRowH, column.w, kRowH}; }
    // The bag list over the own column, as the panel's list functions take it.
    HostPanelPages::Layout bagList() const;
  };
  static Layout layout();

  static void update(HostPanel& panel);
  static void paint(HostGraphics& g, HostPanel& panel);
  // The page as the panel's registry shows it; its box is the whole screen, so a tap beside the
  // window does not close it: only the trade's end does.
  static HostPanelView& view();
  static HostRect box(const HostPanel& panel);

  // The filled bag slots that are not offered whole: the bag list's rows.
  static int bagRowCount();
  static int bagRowSlot(int row);
  // A button's action (also a tap or the fire key on it).
  static void press(Button b);
  // Takes slot into the offer: at once when it holds one item, else after its quantity is typed.
  static void pick(int slot);

  // The chat field's answer: a quantity of entrySlot, or the Coin.
  void onChatFromMe(const std::string& text, const std::string& to) override;
  void onCancelChat() override {}
  static HostTradeWindow& listener();

  static inline bool picking = false;  // the own column shows the bag list; set by press(ADD), cleared by a pick
  static inline int focus = 0;         // keys: own item rows first, then the buttons; set by update
  static inline HostPanelList bag;     // the bag list's scroll and focus
  static inline int entrySlot = -1;    // the slot whose quantity the chat field asks; -1: it asks the Coin

 private:
  // Captions rebuilt only when what they show changes (paint allocates nothing in steady state).
  static const std::string& coinCaption(int side, int64_t coin);
  static inline std::array<std::string, 2> coinText_;          // mine, the partner's
  static inline std::array<int64_t, 2> coinShown_ = {-1, -1};  // the Coin each caption shows
  static inline std::string title_;                            // "Giao dịch - NAME"
  static inline int titleTrade_ = 0;                           // the trade title_ was built for
};
