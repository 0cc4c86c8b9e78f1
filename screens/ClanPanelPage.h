// ClanPanelPage: the side panel's clan board page: the entries of ClanMessage::vMessage with their
// option buttons, scrolled by wheel and keys.
#pragma once

#include <functional>

#include "host/ui/HostPanel.h"
#include "screens/ClanMessage.h"

class ClanPanelPage {
 public:
  static constexpr int kListTop = 28;                                 // px below the panel top where the list starts
  static constexpr int kTextRow = 24;                                 // px of an entry's two text lines
  static constexpr int kButtonW = 52, kButtonH = 22, kButtonGap = 4;  // px option buttons

  // Refreshes every entry's elapsed time, scrolls, and reports a tap on an option button.
  static void update();
  static void paint(HostGraphics& g);
  // Routes Page::Clan of the panel here; other pages go on to the handlers installed before.
  static void install(HostPanel& panel);

  // Height of an entry's row, its option buttons included.
  static int rowHeight(const ClanMessage& m) { return kTextRow + (m.option.empty() ? 0 : kButtonH + 4); }
  // Top-left of option button k of an entry whose row starts at (x, y).
  static int buttonX(int x, int k) { return x + 3 + k * (kButtonW + kButtonGap); }
  static int buttonY(int y) { return y + kTextRow; }

  static inline int scrollY = 0;  // px of the list above its top; set by update
  // Told of a tap on option button `option` of an entry (the host sends the clan request).
  static inline std::function<void(const ClanMessage&, int option)> onOption;
};
