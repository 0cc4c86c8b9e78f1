// The side panel's pages: the shared frame and list, the map-transport page, the host's registrations.
#include "host/ui/HostPanelPages.h"

#include <algorithm>

#include "host/HostHooks.h"
#include "host/draw/HostClipScope.h"
#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/toolkit/HostMapTravel.h"
#include "host/ui/HostBagPage.h"
#include "host/ui/HostPanelView.h"
#include "host/ui/HostTradeWindow.h"
#include "host/util/HostLog.h"

namespace {

// Gives the panel's pages one shared geometry and list behaviour. A page computes its Layout
// afresh for input and again for drawing, so a tap meets a row where it was painted. updateList
// turns keys, wheel, drag and taps into a focus, an offset and perhaps a chosen row, and
// visibleRange and rowY read the same offset when painting. The map-transport page is two free
// functions wrapped in a static view, which install registers by address. Its list state and the
// background picture are static, so they are shared by every panel.
constexpr int kEdge = 20;      // px of the panel past its list rows (the gold edge and margins)
constexpr int kListInset = 4;  // px between the panel's side and its rows
constexpr uint32_t kPlate = 0x1E1A14;
constexpr int kTitleY = 4;  // the title sits above the ornament of the panel's title band (y 18..26)

void updateMapTrans(HostPanel& panel) {
  using P = HostPanelPages;
  P::Layout l = P::layout(panel, P::kRowH);
  int rows = static_cast<int>(panel.mapNames.size());
  // The result is an index into mapNames, or -1 in a frame without a choice. Any choice hides the
  // panel, even when no handler takes it.
  int chosen = P::updateList(P::mapTrans, l, rows);
  if (chosen < 0) return;
  if (HostHooks::table().selectMapTrans)
    HostHooks::table().selectMapTrans(chosen);
  else
    HostLog::warn("map-transport choice: no handler installed");
  // The choice starts a journey or a map change; the list has done its work.
  panel.hideNow();
}

void paintMapTrans(HostGraphics& g, HostPanel& panel) {
  using P = HostPanelPages;
  P::Layout l = P::layout(panel, P::kRowH);
  P::paintFrame(g, l, P::mapTransTitle());
  int rows = static_cast<int>(panel.mapNames.size());
  if (rows == 0) {
    HostFont::grey.drawString(g, "Không có nơi đến", l.w / 2, l.listY + 8, 2);
    return;
  }
  int first = 0, last = 0;
  P::visibleRange(P::mapTrans, l, rows, first, last);
  // The clip box is given with the current translation taken off, while the fills and strings
  // below use the untranslated layout coordinates.
  HostClipScope clip(g, l.listX - g.translateX(), l.listY - g.translateY(), l.listW, l.listH);
  for (int i = first; i < last; ++i) {
    int y = P::rowY(P::mapTrans, l, i);
    bool focused = i == P::mapTrans.focus;
    // One px is left free above and below, so 24 px rows show as 22 px bars with a gap between
    // them.
    g.fillRect(l.listX, y + 1, l.listW, l.rowH - 2, focused ? 0x5A4A2A : 0x2E281E, 1.0f);
    HostFont::boldWhite.drawString(g, panel.mapNames[static_cast<size_t>(i)], l.listX + 6,
                                   y + (l.rowH - HostFont::boldWhite.height()) / 2, 0);
  }
}

}  // namespace

HostPanelPages::Layout HostPanelPages::layout(const HostPanel& panel, int rowH) {
  Layout l;
  // With scrollWidth 200 the panel is 220 px wide, and its rows start at x 4 and are 208 px wide.
  l.w = panel.scrollWidth + kEdge;
  l.h = HostCanvas::height;
  l.titleY = kTitleY;
  l.listX = kListInset;
  l.listY = kTitleBand + 4;
  l.listW = panel.scrollWidth + kEdge - 2 * kListInset - 4;
  l.rowH = rowH;
  // The list keeps the height of at least one row, however low the screen is.
  l.listH = std::max(rowH, HostCanvas::height - l.listY - 6);
  return l;
}

void HostPanelPages::paintFrame(HostGraphics& g, const Layout& l, const std::string& title) {
  // A null result is not remembered, so loading is tried again on the next paint. A picture of
  // width 0 also gets the plain plate.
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
  const int offset = list.scroll.offset;
  // The end is rounded up so that a partly visible row is painted too. With 24 px rows, a 100 px
  // list and offset 30, first is 1 and last is 153 / 24 = 6, so rows 1 to 5 are drawn. first is
  // clamped before it serves as the lower bound for last.
  first = std::clamp(offset / l.rowH, 0, rows);
  last = std::clamp((offset + l.listH + l.rowH - 1) / l.rowH, first, rows);
}

HostScrollList::Rules HostPanelPages::listRules(const Layout& l) {
  return {.drag = HostScrollList::Drag::PastTap, .wheelStep = l.rowH, .halfOpen = true};
}

int HostPanelPages::updateList(List& list, const Layout& l, int rows) {
  const HostScrollList::Rules rules = listRules(l);
  bool up = HostScrollList::upPressed(rules), down = HostScrollList::downPressed(rules);
  if (up) list.focus--;
  if (down) list.focus++;
  // The focus stops at both ends instead of wrapping, and rests at 0 in an empty list.
  list.focus = std::clamp(list.focus, 0, std::max(0, rows - 1));
  // Done only after a key, otherwise the wheel or a drag could never move the focused row out of
  // view.
  if (up || down) list.scroll.ensureVisible(list.focus * l.rowH, l.rowH, l.listH);
  // listRules leaves keyStep at 0, so the keys handled above do not scroll a second time here. The
  // offset is clamped before the tap below is turned into a row.
  list.scroll.update(l.list(), rows * l.rowH, rules);

  if (HostScrollList::tapped(l.list(), rules)) {
    // The release is used up even when it lands below the last row, where -1 is returned.
    HostCanvas::pointerJustReleased = false;
    // With listY 36, offset 30 and the pointer at y 60, this gives 54 / 24, which is row 2.
    int row = (HostCanvas::pointerY - l.listY + list.scroll.offset) / l.rowH;
    if (row < 0 || row >= rows) return -1;
    list.focus = row;
    return row;
  }
  bool* keys = HostCanvas::keyPressed;
  if (keys[HostKey::SLOT_FIRE] && rows > 0) {
    keys[HostKey::SLOT_FIRE] = false;
    return list.focus;
  }
  return -1;
}

const std::string& HostPanelPages::mapTransTitle() {
  static const std::string destinations = "Bản đồ tự động", serverList = "Chọn nơi đến";
  return HostMapTravel::flags.isMapTransAsXmap ? destinations : serverList;
}

HostPanelView& HostPanelPages::mapTransView() {
  // The view is built on the first call and then kept, so the pointer held by the panel's registry
  // stays valid.
  static HostStaticPanelView view([](const HostPanel& panel) { return layout(panel, kRowH).box(); }, &updateMapTrans,
                                  &paintMapTrans);
  return view;
}

void HostPanelPages::install(HostPanel& panel) {
  panel.registerPage(HostPanel::Page::Main, &HostBagPage::view());
  panel.registerPage(HostPanel::Page::MapTrans, &mapTransView());
  panel.registerPage(HostPanel::Page::Trade, &HostTradeWindow::view());
}
