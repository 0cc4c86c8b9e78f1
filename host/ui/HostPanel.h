// The host's side panel: shows one page at a time, by id, from its page registry (the host's bag and
// map-transport pages, the toolkit's automation menu, the pages the layer registers).
#pragma once

#include <string>
#include <utility>
#include <vector>

class HostGraphics;
class HostPanelView;

class HostPanel {
 public:
  // Pages by id: the host's own three, the clan board (its view is the layer's), the trade window,
  // and the ids the layer gives its other pages (layerPage).
  enum class Page : int { Main, AutoMenu, MapTrans, Clan, Trade };
  static constexpr Page layerPage(int n) { return static_cast<Page>(kFirstLayerPage + n); }

  void show() { shown_ = true; }
  void hideNow() { shown_ = false; }
  bool isShown() const { return shown_; }
  void setTypeMain() { page_ = Page::Main; }
  void setTypeAutoMenu() { page_ = Page::AutoMenu; }
  void setTypeMapTrans() { page_ = Page::MapTrans; }
  void setTypeClan() { page_ = Page::Clan; }
  void setPage(Page id) { page_ = id; }
  Page page() const { return page_; }

  // The page registry: view is what the panel shows for id (not owned; it lives for the process).
  // Registering an id again replaces its view; nullptr removes it.
  void registerPage(Page id, HostPanelView* view);
  HostPanelView* viewOf(Page id) const;

  // Input and drawing of the shown page; a page without a view shows an empty plate.
  virtual void update();
  virtual void paint(HostGraphics& g);
  virtual ~HostPanel() = default;

  std::vector<std::string> mapNames;  // entry texts of the map-transport page
  int scrollWidth = 200;              // px of a row of the panel's list

 private:
  static constexpr int kFirstLayerPage = 16;
  bool shown_ = false;
  Page page_ = Page::Main;
  std::vector<std::pair<Page, HostPanelView*>> views_;  // a handful of pages, looked up every frame
};
