// ClanPanelPage: layout, scrolling, option taps and painting of the clan board page.
#include "screens/ClanPanelPage.h"

#include <algorithm>

#include "host/draw/HostClipScope.h"
#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostPopupFrame.h"
#include "resources/mResources.h"

namespace {

int listX() { return 4; }
int listHeight() { return HostCanvas::height - ClanPanelPage::kListTop - 4; }

int contentHeight() {
  int h = 0;
  for (const auto& m : ClanMessage::vMessage) h += ClanPanelPage::rowHeight(*m);
  return h;
}

}  // namespace

void ClanPanelPage::update() {
  for (const auto& m : ClanMessage::vMessage) m->update();
  int step = kTextRow;
  if (HostCanvas::wheelDelta != 0) scrollY -= HostCanvas::wheelDelta * step;
  if (HostCanvas::keyPressed[HostKey::SLOT_DESKTOP_UP] || HostCanvas::keyPressed[HostKey::SLOT_UP]) scrollY -= step;
  if (HostCanvas::keyPressed[HostKey::SLOT_DESKTOP_DOWN] || HostCanvas::keyPressed[HostKey::SLOT_DOWN]) scrollY += step;
  scrollY = std::clamp(scrollY, 0, std::max(0, contentHeight() - listHeight()));

  if (!(HostCanvas::pointerJustReleased && HostCanvas::pointerClick)) return;
  int y = kListTop - scrollY;
  for (int i = 0; i < ClanMessage::vMessage.size(); ++i) {
    ClanMessagePtr m = ClanMessage::vMessage.elementAt(i);
    for (int k = 0; k < static_cast<int>(m->option.size()); ++k) {
      int bx = buttonX(listX(), k), by = buttonY(y);
      if (by + kButtonH < kListTop || by > kListTop + listHeight()) continue;  // scrolled out of sight
      if (HostCanvas::isPointerHeldIn(bx, by, kButtonW, kButtonH)) {
        HostCanvas::clearAllPointerEvents();
        if (onOption) onOption(*m, k);
        return;
      }
    }
    y += rowHeight(*m);
  }
}

void ClanPanelPage::paint(HostGraphics& g) {
  int panelW = (HostCanvas::panel ? HostCanvas::panel->scrollWidth : 200) + 8;
  g.fillRect(0, 0, panelW, HostCanvas::height, 0x1E1A14, 0.92f);
  HostFont::boldYellow.drawString(g, mResources::chat_clan, panelW / 2, 8, 2);
  HostClipScope clip(g, 0, kListTop, panelW, listHeight());
  int y = kListTop - scrollY;
  int bottom = kListTop + listHeight();
  int i = 0;
  for (const auto& m : ClanMessage::vMessage) {
    int h = rowHeight(*m);
    if (y + h >= kListTop && y <= bottom) {
      g.fillRect(listX(), y, panelW - 8, h - 2, i % 2 == 0 ? 0xF2E6C9 : 0xE8D9B5);
      m->paint(g, listX(), y);
      for (size_t k = 0; k < m->option.size(); ++k) {
        int bx = buttonX(listX(), static_cast<int>(k)), by = buttonY(y);
        HostPopupFrame::paint(g, bx, by, kButtonW, kButtonH, 0xE8C468, false);
        HostFont::boldDark.drawString(g, m->option[k], bx + kButtonW / 2, by + kButtonH / 2 - 5, 2);
      }
    }
    y += h;
    ++i;
  }
}

void ClanPanelPage::install(HostPanel& panel) {
  auto previousUpdate = panel.onUpdate;
  auto previousPaint = panel.onPaint;
  panel.onUpdate = [previousUpdate](HostPanel::Page p) {
    if (p == HostPanel::Page::Clan)
      update();
    else if (previousUpdate)
      previousUpdate(p);
  };
  panel.onPaint = [previousPaint](HostGraphics& g, HostPanel::Page p) {
    if (p == HostPanel::Page::Clan)
      paint(g);
    else if (previousPaint)
      previousPaint(g, p);
  };
}
