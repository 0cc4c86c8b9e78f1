// The toolkit's side-panel page: the automation menu (toggles and commands with Vietnamese
// captions). The layer registers it on the panel as Page::AutoMenu.
#pragma once

#include <string>
#include <vector>

#include "host/ui/HostPanel.h"
#include "host/ui/HostPanelPages.h"

class HostGraphics;

class HostAutoMenu {
 public:
  // One row of the automation menu. A toggle flips *state; a command runs (and may show *state); a
  // percentage steps *percent by 10 up to 90, then back to 0.
  struct Entry {
    std::string caption;
    bool* state = nullptr;
    void (*command)() = nullptr;
    int* percent = nullptr;
    // The painted text, rebuilt when the shown value changes.
    mutable std::string text;
    mutable int shownValue = -1;
  };

  static void update(HostPanel& panel);
  static void paint(HostGraphics& g, HostPanel& panel);
  // The page as the panel's registry shows it, and the box it covers.
  static HostPanelView& view();
  static HostRect box(const HostPanel& panel);

  // The menu's rows, built on first use.
  static std::vector<Entry>& entries();
  // The text of a row as painted ("Tàn sát: Bật").
  static const std::string& rowText(const Entry& e);
  // Runs a row's action (a tap or the fire key on it).
  static void activate(Entry& e);

  // Layout of the menu's list, shared by update and paint: whole rows under the title.
  struct Layout {
    int x = 0, titleY = 0, listY = 0, w = 0, rowH = 0, visibleRows = 0;
    int rowY(int i) const { return listY + i * rowH - list.scroll.offset; }
    // The list as a panel list: its rows' area (a tap on the rows' right edge x + w still counts).
    HostPanelPages::Layout rows() const;
  };
  static Layout layout(const HostPanel& panel);
  static const std::string& title();

  static inline HostPanelList list;  // the menu's scroll offset and focused row; set by update
};
