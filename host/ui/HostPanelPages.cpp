// The side panel's pages: the shared frame and list, the routing of the pages, the map-transport list.
#include "host/ui/HostPanelPages.h"

#include <algorithm>

#include "host/HostHooks.h"
#include "host/draw/HostClipScope.h"
#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/toolkit/HostAutoMenu.h"
#include "host/ui/HostBagPage.h"
#include "host/util/HostLog.h"

namespace {

constexpr int kEdge = 20;      // px of the panel past its list rows (the gold edge and margins)
constexpr int kListInset = 4;  // px between the panel's side and its rows
constexpr uint32_t kPlate = 0x1E1A14;
constexpr int kTitleY = 4;  // the title sits above the ornament of the panel's title band (y 18..26)

bool clickReleased() { return HostCanvas::pointerJustReleased && HostCanvas::pointerClick; }

void updateMapTrans(HostPanel& panel) {
  using P = HostPanelPages;
  P::Layout l = P::layout(panel, P::kRowH);
  int rows = static_cast<int>(panel.mapNames.size());
  int chosen = P::updateList(P::mapTrans, l, rows);
  if (chosen < 0) return;
  if (P::onMapTransSelect)
    P::onMapTransSelect(chosen);
  else if (HostHooks::table().selectMapTrans)
    HostHooks::table().selectMapTrans(chosen);
  else
    HostLog::warn("map-transport choice: no handler installed");
  // The choice starts a journey or a map change; the list has done its work.
  panel.hideNow();
}

void paintMapTrans(HostGraphics& g, HostPanel& panel) {
  using P = HostPanelPages;
  P::Layout l = P::layout(panel, P::kRowH);
  P::paintFrame(g, l, HostAutoMenu::title(HostPanel::Page::MapTrans));
  int rows = static_cast<int>(panel.mapNames.size());
  if (rows == 0) {
    HostFont::grey.drawString(g, "Không có nơi đến", l.w / 2, l.listY + 8, 2);
    return;
  }
  int first = 0, last = 0;
  P::visibleRange(P::mapTrans, l, rows, first, last);
  HostClipScope clip(g, l.listX - g.translateX(), l.listY - g.translateY(), l.listW, l.listH);
  for (int i = first; i < last; ++i) {
    int y = P::rowY(P::mapTrans, l, i);
    bool focused = i == P::mapTrans.focus;
    g.fillRect(l.listX, y + 1, l.listW, l.rowH - 2, focused ? 0x5A4A2A : 0x2E281E, 1.0f);
    HostFont::boldWhite.drawString(g, panel.mapNames[static_cast<size_t>(i)], l.listX + 6,
                                   y + (l.rowH - HostFont::boldWhite.height()) / 2, 0);
  }
}

}  // namespace

HostPanelPages::Layout HostPanelPages::layout(const HostPanel& panel, int rowH) {
  Layout l;
  l.w = panel.scrollWidth + kEdge;
  l.titleY = kTitleY;
  l.listX = kListInset;
  l.listY = kTitleBand + 4;
  l.listW = panel.scrollWidth + kEdge - 2 * kListInset - 4;
  l.rowH = rowH;
  l.listH = std::max(rowH, HostCanvas::height - l.listY - 6);
  return l;
}

void HostPanelPages::paintFrame(HostGraphics& g, const Layout& l, const std::string& title) {
  if (!background) background = HostCanvas::loadImage("/mainimage/panel_bg.png");
  if (background && background->width > 0) {
    // The picture is one screen high; a taller screen gets its plate below it.
    if (background->height < HostCanvas::height)
      g.fillRect(0, background->height, l.w, HostCanvas::height - background->height, kPlate, 1.0f);
    g.drawImage(background, 0, 0, HostAnchor::TOP_LEFT);
  } else {
    g.fillRect(0, 0, l.w, HostCanvas::height, kPlate, 0.95f);
    g.fillRect(l.w - 3, 0, 3, HostCanvas::height, 0xC9971C, 1.0f);
  }
  HostFont::boldYellow.drawString(g, title, (l.w - 4) / 2, l.titleY, 2);
}

void HostPanelPages::visibleRange(const List& list, const Layout& l, int rows, int& first, int& last) {
  if (l.rowH <= 0) {
    first = last = 0;
    return;
  }
  first = std::clamp(list.scrollY / l.rowH, 0, rows);
  last = std::clamp((list.scrollY + l.listH + l.rowH - 1) / l.rowH, first, rows);
}

int HostPanelPages::updateList(List& list, const Layout& l, int rows) {
  int maxScroll = std::max(0, rows * l.rowH - l.listH);
  bool* keys = HostCanvas::keyPressed;
  bool up = keys[HostKey::SLOT_UP] || keys[HostKey::SLOT_DESKTOP_UP];
  bool down = keys[HostKey::SLOT_DOWN] || keys[HostKey::SLOT_DESKTOP_DOWN];
  if (up) list.focus--;
  if (down) list.focus++;
  list.focus = std::clamp(list.focus, 0, std::max(0, rows - 1));
  if (up || down) {
    // The focused row comes into view.
    int top = list.focus * l.rowH;
    if (top < list.scrollY) list.scrollY = top;
    if (top + l.rowH > list.scrollY + l.listH) list.scrollY = top + l.rowH - l.listH;
  }
  if (HostCanvas::wheelDelta != 0) list.scrollY -= HostCanvas::wheelDelta * l.rowH;
  // Dragging a press that began in the list scrolls it, once the press is no longer a tap.
  if (HostCanvas::pointerJustPressed)
    list.dragLastY = l.inList(HostCanvas::pointerX, HostCanvas::pointerY) ? HostCanvas::pointerY : -1;
  if (HostCanvas::pointerDown && list.dragLastY >= 0 && !HostCanvas::pointerClick) {
    list.scrollY -= HostCanvas::pointerY - list.dragLastY;
    list.dragLastY = HostCanvas::pointerY;
  }
  if (!HostCanvas::pointerDown) list.dragLastY = -1;
  list.scrollY = std::clamp(list.scrollY, 0, maxScroll);

  if (clickReleased() && l.inList(HostCanvas::pointerX, HostCanvas::pointerY)) {
    HostCanvas::pointerJustReleased = false;
    int row = (HostCanvas::pointerY - l.listY + list.scrollY) / l.rowH;
    if (row < 0 || row >= rows) return -1;
    list.focus = row;
    return row;
  }
  if (keys[HostKey::SLOT_FIRE] && rows > 0) {
    keys[HostKey::SLOT_FIRE] = false;
    return list.focus;
  }
  return -1;
}

void HostPanelPages::update(HostPanel& panel, HostPanel::Page page) {
  switch (page) {
    case HostPanel::Page::Main:
      HostBagPage::update(panel);
      break;
    case HostPanel::Page::MapTrans:
      updateMapTrans(panel);
      break;
    case HostPanel::Page::AutoMenu:
      HostAutoMenu::updatePage(panel, page);
      break;
    case HostPanel::Page::Clan:
      if (updateClanBoard) updateClanBoard();
      break;
  }
  // A tap beside the panel closes it (the page had its chance at the tap first).
  Layout l = layout(panel, kRowH);
  if (panel.isShown() && clickReleased() && HostCanvas::pointerX >= l.w) {
    HostCanvas::pointerJustReleased = false;
    panel.hideNow();
  }
}

void HostPanelPages::paint(HostGraphics& g, HostPanel& panel, HostPanel::Page page) {
  switch (page) {
    case HostPanel::Page::Main:
      HostBagPage::paint(g, panel);
      break;
    case HostPanel::Page::MapTrans:
      paintMapTrans(g, panel);
      break;
    case HostPanel::Page::AutoMenu:
      HostAutoMenu::paintPage(g, panel, page);
      break;
    case HostPanel::Page::Clan: {
      Layout l = layout(panel, kRowH);
      paintFrame(g, l, clanTitle);
      if (paintClanBoard) paintClanBoard(g, l.listX, l.listY, l.listW);
      break;
    }
  }
}

void HostPanelPages::install(HostPanel& panel) {
  HostPanel* p = &panel;
  panel.onUpdate = [p, previous = panel.onUpdate](HostPanel::Page page) {
    if (page == HostPanel::Page::Clan && !updateClanBoard && !paintClanBoard && previous) {
      previous(page);
      return;
    }
    update(*p, page);
  };
  panel.onPaint = [p, previous = panel.onPaint](HostGraphics& g, HostPanel::Page page) {
    if (page == HostPanel::Page::Clan && !paintClanBoard && !updateClanBoard && previous) {
      previous(g, page);
      return;
    }
    paint(g, *p, page);
  };
}
