// HostPanelPages: the side panel's pages of the host game: the frame they share (the panel's picture,
// a title, a scrolled list), the bag page, the map-transport list, the toolkit's automation menu and
// the clan board's hooks, installed on the panel's page handlers in one call.
#pragma once

#include <functional>
#include <string>

#include "host/draw/HostImage.h"
#include "host/ui/HostPanel.h"

class HostGraphics;

// The state of a panel page's scrolled list.
struct HostPanelList {
  int scrollY = 0;     // px of the list above its top
  int focus = 0;       // the row the keys act on
  int dragLastY = -1;  // pointer y of the last drag step; -1 while not dragging
};

class HostPanelPages {
 public:
  // Routes every page of panel here: Main (the bag), MapTrans, AutoMenu (HostAutoMenu), and Clan
  // through the hooks below; a page left without a hook goes to the handlers panel had before.
  static void install(HostPanel& panel);
  static void update(HostPanel& panel, HostPanel::Page page);
  static void paint(HostGraphics& g, HostPanel& panel, HostPanel::Page page);

  // The frame and list every page of this file uses; from both update and paint.
  struct Layout {
    int w = 0;       // px of the panel, its gold edge included
    int titleY = 0;  // top of the title text
    int listX = 0, listY = 0, listW = 0, listH = 0;
    int rowH = 0;
    int visibleRows() const { return rowH > 0 ? listH / rowH : 0; }
    bool inList(int px, int py) const { return px >= listX && px < listX + listW && py >= listY && py < listY + listH; }
  };
  static Layout layout(const HostPanel& panel, int rowH);
  // The panel's picture (a plain plate when it is missing) and the title.
  static void paintFrame(HostGraphics& g, const Layout& l, const std::string& title);

  // A scrolled list: the wheel, dragging, and the up and down keys move it; the fire key or a tap
  // chooses a row (updateList returns it, or -1).
  using List = HostPanelList;
  static int updateList(List& list, const Layout& l, int rows);
  // The rows of list in view: [first, last).
  static void visibleRange(const List& list, const Layout& l, int rows, int& first, int& last);
  static int rowY(const List& list, const Layout& l, int row) { return l.listY + row * l.rowH - list.scrollY; }

  static constexpr int kRowH = 24;       // px of a map-transport row
  static constexpr int kTitleBand = 32;  // px of the title band of the panel's picture

  // A choice on the map-transport page (entry index); HostHooks selectMapTrans when empty.
  static inline std::function<void(int index)> onMapTransSelect;
  // The clan board (the client's), drawn in the panel's list area at (x, y), w px wide, and its input.
  static inline std::function<void(HostGraphics&, int x, int y, int w)> paintClanBoard;
  static inline std::function<void()> updateClanBoard;
  static inline List mapTrans;                          // the map-transport list's state
  static inline std::string clanTitle = "Bang hội";     // the clan page's title
  static inline const HostImage* background = nullptr;  // /mainimage/panel_bg.png, loaded on first paint
};
