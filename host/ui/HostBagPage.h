// HostBagPage: the side panel's bag page: the player's filled bag slots with their small images,
// names and quantities, and the command menu of a tapped item ("Sử dụng", "Auto Sử Dụng", "Auto Mua").
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/draw/RenderBackend.h"
#include "host/game/HostItem.h"
#include "host/ui/HostPanelPages.h"

class HostGraphics;
class HostPanel;
class HostPanelView;

class HostBagPage {
 public:
  static constexpr int kRowH = 30;                    // px of an item row (a 24 px image and a margin)
  static constexpr int kMenuW = 120, kMenuRowH = 24;  // px of the command menu
  enum Command { USE = 0, AUTO_USE = 1, AUTO_BUY = 2 };
  static constexpr std::array<const char*, 3> kCommands = {"Sử dụng", "Auto Sử Dụng", "Auto Mua"};

  static void update(HostPanel& panel);
  static void paint(HostGraphics& g, HostPanel& panel);
  // The page as the panel's registry shows it (Page::Main), and the box it covers.
  static HostPanelView& view();
  static HostRect box(const HostPanel& panel);

  // The rows: the bag's filled slots, in slot order.
  static int rowCount();
  static HostItemPtr rowItem(int row);
  // The command menu's box for an item row whose top is at rowTop.
  static HostRect menuRect(const HostPanelPages::Layout& l, int rowTop);
  // Runs a command on the item of the open menu and closes the menu.
  static void run(Command c);
  static void closeMenu();
  // One item row as the bag shows it: its plate (lit when focused), icon, name and the quantity caption
  // at the right. Also the trade window's rows.
  static void paintItemRow(HostGraphics& g, const HostItem& item, const HostRect& row, bool focused,
                           std::string_view quantity);

  static inline std::string title = "Hành trang";  // the page's title
  static inline HostPanelPages::List list;         // the rows' scroll and focus
  static inline HostItemPtr menuItem;              // the item whose command menu is open; null when closed
  static inline int menuRow = -1;                  // its row
  static inline int menuFocus = 0;                 // the command the keys act on

 private:
  // Quantity captions ("x12") by row, rebuilt when a row's quantity changes.
  static inline std::vector<std::string> quantityText_;
  static inline std::vector<int> quantityShown_;
  static inline int lastUpdateTick_ = -2;  // HostCanvas::frameTick of the last update
};
