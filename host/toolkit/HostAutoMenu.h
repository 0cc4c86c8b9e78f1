// The toolkit's side-panel pages: the automation menu (toggles and commands with Vietnamese
// captions) and the map-transport list (the server's list, or the engine's destinations). The client
// installs them on the panel's page handlers; each returns false for a page that is not its own, so
// handlers of other pages can be chained.
#pragma once

#include <string>
#include <vector>

#include "host/ui/HostPanel.h"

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

  static bool updatePage(HostPanel& panel, HostPanel::Page page);
  static bool paintPage(HostGraphics& g, HostPanel& panel, HostPanel::Page page);
  // Handlers for HostPanel::onUpdate / onPaint of HostCanvas::panel.
  static void onUpdate(HostPanel::Page page);
  static void onPaint(HostGraphics& g, HostPanel::Page page);

  // The menu's rows, built on first use.
  static std::vector<Entry>& entries();
  // The text of a row as painted ("Tàn sát: Bật").
  static const std::string& rowText(const Entry& e);
  // Runs a row's action (a tap or the fire key on it).
  static void activate(Entry& e);

  // Layout of a page's list, shared by update and paint.
  struct Layout {
    int x = 0, titleY = 0, listY = 0, w = 0, rowH = 0, visibleRows = 0;
    int rowY(int i) const { return listY + (i - scrollRows) * rowH; }
    bool rowAt(int px, int py, int rows, int& index) const;
  };
  static Layout layout(const HostPanel& panel);
  static int rowCount(const HostPanel& panel, HostPanel::Page page);
  static const std::string& title(HostPanel::Page page);

  static inline int scrollRows = 0;  // rows of the shown list above its top; set by updatePage
  static inline int focus = 0;       // the row the keys act on; set by updatePage
  static inline HostPanel::Page shownPage = HostPanel::Page::Main;  // the page scrollRows belongs to
};
