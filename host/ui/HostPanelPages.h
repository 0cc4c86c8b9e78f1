// HostPanelPages: what the side panel's pages of the host game share (the panel's picture, a title, a
// scrolled list of rows), the map-transport page, and the registration of the host's own pages.
#pragma once

#include <functional>
#include <string>

#include "host/draw/HostImage.h"
#include "host/draw/HostRect.h"
#include "host/ui/HostPanel.h"
#include "host/ui/HostScrollList.h"

class HostGraphics;
class HostPanelView;

// The state of a panel page's scrolled list of rows.
struct HostPanelList {
  HostScrollList scroll;  // px of the list above its top, and the drag
  int focus = 0;          // the row the keys act on
};

class HostPanelPages {
 public:
  // Registers the host's pages on panel: Main (the bag, HostBagPage), MapTrans (below) and Trade
  // (HostTradeWindow). The
  // automation menu (HostAutoMenu) and the layer's pages are registered by the layer.
  static void install(HostPanel& panel);

  // The frame and list of a page; from both update and paint.
  struct Layout {
    int w = 0, h = 0;  // px of the panel, its gold edge included
    int titleY = 0;    // top of the title text
    int listX = 0, listY = 0, listW = 0, listH = 0;
    int rowH = 0;
    HostRect box() const { return {0, 0, w, h}; }
    HostRect list() const { return {listX, listY, listW, listH}; }
    int visibleRows() const { return rowH > 0 ? listH / rowH : 0; }
  };
  static Layout layout(const HostPanel& panel, int rowH);
  // The panel's picture (a plain plate when it is missing) and the title.
  static void paintFrame(HostGraphics& g, const Layout& l, const std::string& title);

  // How every panel list moves: the wheel a row per step, a press dragged past a tap, and the up and
  // down keys (any of the four slots) move the focus, which comes into view.
  static HostScrollList::Rules listRules(const Layout& l);
  // One frame of a list of rows: the fire key or a tap chooses a row (updateList returns it, or -1).
  using List = HostPanelList;
  static int updateList(List& list, const Layout& l, int rows);
  // The rows of list in view: [first, last).
  static void visibleRange(const List& list, const Layout& l, int rows, int& first, int& last);
  static int rowY(const List& list, const Layout& l, int row) { return l.listY + row * l.rowH - list.scroll.offset; }

  static constexpr int kRowH = 24;       // px of a map-transport row
  static constexpr int kTitleBand = 32;  // px of the title band of the panel's picture

  // The map-transport page: the server's list, or the travel engine's destinations.
  static HostPanelView& mapTransView();
  static const std::string& mapTransTitle();
  static inline List mapTrans;                          // the map-transport list's state
  static inline const HostImage* background = nullptr;  // /mainimage/panel_bg.png, loaded on first paint
};
