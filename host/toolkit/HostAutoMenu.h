// The toolkit's side-panel pages: the automation menu (toggles and commands) and the map-transport
// list (the server's list, or the engine's destinations). The client installs them on the panel's
// page handlers; each returns false for a page that is not its own, so handlers can be chained.
#pragma once

#include <string>
#include <vector>

#include "host/ui/HostPanel.h"

class HostGraphics;

class HostAutoMenu {
 public:
  struct Entry {
    std::string caption;  // the row's text
    bool* toggle;         // the setting a tap switches; nullptr for a command
    void (*command)();    // the command a tap runs; nullptr for a toggle
  };

  static bool updatePage(HostPanel& panel, HostPanel::Page page);
  static bool paintPage(HostGraphics& g, HostPanel& panel, HostPanel::Page page);
  // Handlers for HostPanel::onUpdate / onPaint of HostCanvas::panel.
  static void onUpdate(HostPanel::Page page);
  static void onPaint(HostGraphics& g, HostPanel::Page page);

  // The menu's rows, built once.
  static const std::vector<Entry>& entries();
  // The caption of a row as painted (a toggle carries its state).
  static std::string rowText(const Entry& e);

  // Layout of the list rows, shared by update and paint.
  struct Layout {
    int x = 0, y = 0, w = 0, rowH = 0, visibleRows = 0;
    int rowY(int i, int scrollRows) const { return y + (i - scrollRows) * rowH; }
  };
  static Layout layout(const HostPanel& panel);

  static inline int scrollRows = 0;  // rows of the shown list above its top; set by updatePage
  static inline HostPanel::Page scrolledPage = HostPanel::Page::Main;
};
