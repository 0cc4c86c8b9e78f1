// The host's side panel: pages for the automation menu, the bag, the map-transport list and the clan board.
#pragma once

#include <functional>
#include <string>
#include <vector>

class HostGraphics;

class HostPanel {
public:
  enum class Page { Main, AutoMenu, MapTrans, Clan };

  void show() { shown_ = true; }
  void hideNow() { shown_ = false; }
  bool isShown() const { return shown_; }
  void setTypeMain() { page_ = Page::Main; }
  void setTypeAutoMenu() { page_ = Page::AutoMenu; }
  void setTypeMapTrans() { page_ = Page::MapTrans; }
  void setTypeClan() { page_ = Page::Clan; }
  Page page() const { return page_; }

  // Input and drawing of the shown page; the pages are installed by the host game.
  virtual void update();
  virtual void paint(HostGraphics& g);
  virtual ~HostPanel() = default;

  std::vector<std::string> mapNames;   // entry texts of the map-transport page
  int scrollWidth = 200;               // px of a row of the panel's list
  // Page handlers, installed by the host game and the client; may be empty.
  std::function<void(Page)> onUpdate;
  std::function<void(HostGraphics&, Page)> onPaint;

private:
  bool shown_ = false;
  Page page_ = Page::Main;
};
