// ClanPanelPage: the side panel's clan board page: the entries of ClanMessage::vMessage with their
// option buttons, in a list scrolled by drag, wheel and keys, and the button that opens the chat field
// for a line to the clan.
#pragma once

#include <functional>
#include <string>

#include "host/draw/HostRect.h"
#include "host/ui/HostPanel.h"
#include "host/ui/HostScrollList.h"
#include "screens/ClanMessage.h"

class HostPanelView;

class ClanPanelPage {
 public:
  static constexpr HostPanel::Page kPage = HostPanel::Page::Clan;     // the page's id in the panel's registry
  static constexpr int kListTop = 28;                                 // px below the panel top where the list starts
  static constexpr int kTextRow = 24;                                 // px of an entry's two text lines
  static constexpr int kButtonW = 52, kButtonH = 22, kButtonGap = 4;  // px option buttons
  static constexpr int kChatW = 64;                                   // px of the chat button

  // Everything of the page positioned from the panel's row width and the screen; from update and paint.
  struct Layout {
    static constexpr int kListX = 4;       // px: the entries' left
    static constexpr int kTitleY = 8;      // px: top of the title
    static constexpr int kListBottom = 4;  // px left below the list
    int panelW = 0;                        // px of the page's plate
    int listH = 0;                         // px of the scrolled area under the title

    HostRect box() const { return {0, 0, panelW, kListTop + listH + kListBottom}; }
    HostRect list() const { return {0, kListTop, panelW, listH}; }
    HostRect chat() const { return {panelW - kChatW - kListX, 3, kChatW, kButtonH}; }
    int rowW() const { return panelW - 2 * kListX; }
    // An entry whose row [top, top + h] meets the list is drawn; the clip cuts the rest.
    bool rowShown(int top, int h) const { return top + h >= kListTop && top <= kListTop + listH; }
    HostRect button(int rowTop, int k) const { return {buttonX(kListX, k), buttonY(rowTop), kButtonW, kButtonH}; }
    // A button scrolled out of sight does not take taps.
    bool buttonShown(const HostRect& b) const { return b.y + b.h >= kListTop && b.y <= kListTop + listH; }
  };
  static Layout layout(int scrollWidth);
  // The layout for HostCanvas::panel (a row width of 200 px without one).
  static Layout layout();

  // Refreshes every entry's elapsed time, scrolls, reports a tap on an option button, and opens the
  // chat field on a tap on the chat button.
  static void update();
  static void paint(HostGraphics& g);
  // The page as the panel's registry shows it; install registers it on panel under kPage.
  static HostPanelView& view();
  static void install(HostPanel& panel);

  // Height of an entry's row, its option buttons included.
  static int rowHeight(const ClanMessage& m) { return kTextRow + (m.option.empty() ? 0 : kButtonH + 4); }
  // Top-left of option button k of an entry whose row starts at (x, y).
  static int buttonX(int x, int k) { return x + 3 + k * (kButtonW + kButtonGap); }
  static int buttonY(int y) { return y + kTextRow; }

  static inline HostScrollList scroll;  // px of the list above its top, and the drag; set by update
  // Told of a tap on option button `option` of an entry (the host sends the clan request).
  static inline std::function<void(const ClanMessage&, int option)> onOption;
  // Told of a line typed for the clan (the host sends it).
  static inline std::function<void(const std::string& text)> onChat;
  // Opens the host's chat field for a clan line.
  static void openChat();
};
