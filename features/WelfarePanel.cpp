// The welfare panel: tabs, milestone rows with their reward slots and buttons, claim and purchase.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>

#include "features/TorvaneFeatures.h"
#include "host/draw/HostClipScope.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/text/HostFormat.h"
#include "host/ui/HostEffects.h"
#include "host/ui/HostInfo.h"

namespace {

// Decimal text of n after prefix, in a caller's buffer: per-frame captions need no heap.
struct NumberText {
  // Holds 48 bytes and no terminator. Each call overwrites it, so a returned view is good only
  // until the next call on the same object.
  char buf[48];
  // The prefix is copied without a length test, so it must leave room for 11 characters, the
  // longest int with its sign. The caller here passes the 4 bytes of "Mua ".
  std::string_view set(std::string_view prefix, int n) {
    std::memcpy(buf, prefix.data(), prefix.size());
    auto res = std::to_chars(buf + prefix.size(), buf + sizeof buf, n);
    return {buf, static_cast<size_t>(res.ptr - buf)};
  }
  // Writes count/maxCount, as in 3/10. The first number is held to 20 bytes, so the slash and the
  // longest second number fit: at most 11 + 1 + 11 = 23 characters.
  std::string_view progress(int count, int maxCount) {
    char* p = std::to_chars(buf, buf + 20, count).ptr;
    *p++ = '/';
    p = std::to_chars(p, buf + sizeof buf, maxCount).ptr;
    return {buf, static_cast<size_t>(p - buf)};
  }
};

// Reused by every paint for item quantities.
std::string gQuantityText;

}  // namespace

// Solves the two row conditions for i, so that callers loop over the rows near the list and not
// over all of them. Both ends are inclusive. With rowH 60, pitch 76, listH 240 and scroll 100,
// first is (40 + 75) / 76 = 1 and last is 340 / 76 = 4, capped at count - 1.
void TorvaneFeatures::WelfareLayout::visibleRows(int count, int scroll, int& first, int& last) const {
  first = 0;
  last = count - 1;
  // With no rows this leaves 0 and -1, a range the callers' loops skip.
  if (count <= 0 || pitch <= 0) return;  // rows do not advance: they all share one top
  int lowNum = scroll - rowH;            // row i needs i * pitch >= scroll - rowH
  // Rounds up, because a row whose bottom lies above the list top is to be left out.
  first = lowNum <= 0 ? 0 : (lowNum + pitch - 1) / pitch;
  int highNum = listH + scroll;  // and i * pitch <= listH + scroll
  // Integer division rounds towards zero, so a small negative highNum would give row 0; the
  // explicit -1 keeps the range empty.
  last = highNum < 0 ? -1 : std::min(count - 1, highNum / pitch);
}

// Recomputed by each update and each paint, so hit areas and pictures come from the same numbers.
// The helpers capture l by reference and read bw and bh, so the window rectangle has to be stored
// before they are called.
TorvaneFeatures::WelfareLayout TorvaneFeatures::welfareLayout() {
  WelfareLayout l;
  HostRect w = winLayout(imgPlBg);
  l.bx = w.x, l.by = w.y, l.bw = w.w, l.bh = w.h;
  auto sxv = [&](int v) { return sx(l.bw, v); };
  auto syv = [&](int v) { return sy(l.bh, v); };
  l.tabW = iw(imgPlTab0), l.tabH = ih(imgPlTab0);
  l.rowW = iw(imgPlRow), l.rowH = ih(imgPlRow);
  l.slotS = iw(imgPlSlot);
  l.btnW = iw(imgPlBtn0), l.btnH = ih(imgPlBtn0);
  l.closeA = iw(imgPlClose);
  l.closeX = l.bx + sxv(1610);
  l.closeY = l.by + syv(75);
  l.tabX = l.bx + sxv(92);
  l.tabY0 = l.by + syv(250);
  // Needs tabH from above, as pitch below needs rowH: the image sizes must be read before the
  // distances built on them.
  l.tabPitch = l.tabH + syv(18);
  l.headerX = l.bx + sxv(988);
  l.headerY = l.by + syv(191) - 5;
  l.listX = l.bx + sxv(520);
  l.listY = l.by + syv(240);
  l.listW = sxv(1060);
  l.listH = syv(720);
  l.pitch = l.rowH + syv(22);
  l.slotGap = sxv(18);
  l.nameDx = sxv(16);
  l.btnRight = sxv(30);
  return l;
}

// The mask drops bit 1, so active values 0 and 2 are ordinary milestones and any other value, such
// as 1, 3 or -1, is a purchase.
bool TorvaneFeatures::isPurchase(const PhucLoiMoc& moc) { return (static_cast<uint8_t>(moc.active) & 0xFD) != 0; }

// Tab id 1 wants the exact count, the others at least the maximum: 7 of 5 is claimable elsewhere
// but not there. Only the button picture depends on this; claim() does not ask it.
bool TorvaneFeatures::canClaim(const PhucLoiMoc& moc) {
  if (moc.received) return false;
  if (moc.tabId == 1) return moc.count == moc.maxCount;
  return moc.count >= moc.maxCount;
}

// Handles one frame of input in order of priority: open popup, close, tabs, then the rows. Each
// handled click returns at once, so one click has one effect and the scroll step at the end is
// skipped.
void TorvaneFeatures::updatePhucLoi() {
  if (updatePopup()) return;
  WelfareLayout l = welfareLayout();
  if (clicked(l.closeRect()) || HostCanvas::keyPressed[HostKey::SLOT_RIGHT_SOFT]) {
    closePopup();
    closeView();
    return;
  }
  // A hover popup lasts one frame; it is set again below while the pointer stays on its slot.
  if (!popupPinned) popupItem.reset();

  const int tabCount = static_cast<int>(phucLoiTabs.size());
  for (int i = 0, n = l.tabsOnScreen(tabCount); i < n; ++i) {
    if (clicked(l.tab(i))) {
      selTab = i;
      // The offset belongs to the old tab's list, which may have had a different number of rows.
      scrollY = 0;
      closePopup();
      return;
    }
  }
  // Tested after the tab clicks, so a click on a tab can still replace a selection that is out of
  // range.
  if (selTab < 0 || selTab >= tabCount) return;

  const PhucLoiTab& tab = phucLoiTabs[static_cast<size_t>(selTab)];
  const int mocCount = static_cast<int>(tab.mocs.size());
  int first = 0, last = -1;
  l.visibleRows(mocCount, scrollY, first, last);
  for (int i = first; i <= last; ++i) {
    int rowTop = l.rowTop(i, scrollY);
    if (!l.rowVisible(rowTop)) continue;
    int itemTop = l.itemTop(rowTop);
    // Part of a row scrolled above the list top does not react.
    int hitTop = std::max(itemTop, l.listY);
    if (clicked(l.btnX(), hitTop, l.btnW, l.btnH)) {
      // Return at once: the loop holds references into the tab's data, and the click is used up.
      claim(selTab, i);
      return;
    }
    if (!l.slotVisible(itemTop)) continue;
    const auto& items = tab.mocs[static_cast<size_t>(i)].items;
    for (int k = 0; k < static_cast<int>(items.size()); ++k) {
      int slotX = l.slotX(k);
      if (slotX > HostCanvas::width) break;  // no pointer reaches past the screen edge
      const HostItemPtr& item = items[static_cast<size_t>(k)];
      if (clicked(slotX, hitTop, l.slotS, l.slotS)) {
        // A click on an empty slot is used up too, but opens nothing.
        if (item) {
          setPopupItem(item, slotX, itemTop, l.slotS);
          // Pinning makes the reset at the top of later updates skip this popup, so it stays after
          // the pointer leaves the slot.
          popupPinned = true;
        }
        return;
      }
      // The height shrinks by the part hidden above the list: with itemTop 230, slot size 30 and
      // listY 240, only the 20 pixels from 240 down count as hovered.
      bool hovered =
          HostRect{slotX, hitTop, l.slotS, itemTop + l.slotS - hitTop}.contains(HostCanvas::hoverX, HostCanvas::hoverY);
      if (hovered && !popupPinned && item) setPopupItem(item, slotX, itemTop, l.slotS);
    }
  }
  // Runs last, so this frame's hits were tested against the offset they started with. The content
  // height counts one full pitch for each row.
  updateScroll(l.listX, l.listY, l.listW, l.listH, mocCount * l.pitch);
}

// Paints back to front: the popup comes last, after the rows' clip has ended, so it can cover them
// and reach outside the list.
void TorvaneFeatures::paintPhucLoi(HostGraphics& g) {
  WelfareLayout l = welfareLayout();

  const int tabCount = static_cast<int>(phucLoiTabs.size());
  for (int i = 0, n = l.tabsOnScreen(tabCount); i < n; ++i) {
    HostRect t = l.tab(i);
    g.drawImage(i == selTab ? imgPlTab1 : imgPlTab0, t.x, t.y, HostAnchor::TOP_LEFT);
    HostFont::boldDark.drawString(g, phucLoiTabs[static_cast<size_t>(i)].name, t.x + l.tabW / 2, l.tabCaptionY(t.y), 2);
  }
  // Without a valid selection the tabs and the close button are still drawn, so the panel can be
  // left.
  if (selTab < 0 || selTab >= tabCount) {
    paintClose(g, imgPlClose, l.closeX, l.closeY);
    return;
  }

  const PhucLoiTab& tab = phucLoiTabs[static_cast<size_t>(selTab)];
  // The tab's info text stands in when tichLuy is empty.
  const std::string& header = tab.tichLuy.empty() ? tab.info : tab.tichLuy;
  HostFont::boldWhite.drawString(g, header, l.headerX, l.headerY, 2, HostFont::grey);

  paintRows(g, l, tab);
  paintClose(g, imgPlClose, l.closeX, l.closeY);
  paintPopup(g);
}

// Uses the same row range and layout calls as updatePhucLoi, so a change to row geometry belongs
// in WelfareLayout, where both pick it up. The clip lasts until this method returns.
void TorvaneFeatures::paintRows(HostGraphics& g, const WelfareLayout& l, const PhucLoiTab& tab) {
  HostClipScope clip(g, l.list());
  NumberText num;
  const int mocCount = static_cast<int>(tab.mocs.size());
  int first = 0, last = -1;
  l.visibleRows(mocCount, scrollY, first, last);
  for (int i = first; i <= last; ++i) {
    int rowTop = l.rowTop(i, scrollY);
    if (!l.rowVisible(rowTop)) continue;
    const PhucLoiMoc& moc = tab.mocs[static_cast<size_t>(i)];
    const bool purchase = isPurchase(moc);
    const int textY = l.textY(rowTop);
    const int itemTop = l.itemTop(rowTop);
    g.drawImage(imgPlRow, l.listX, rowTop, HostAnchor::TOP_LEFT);
    HostFont::boldWhite.drawString(g, moc.name, l.listX + l.nameDx, textY, 0);
    // A purchase has no progress to show, since its maxCount is the price, and a received
    // milestone no longer needs it.
    if (!purchase && !moc.received)
      HostFont::boldWhite.drawString(g, num.progress(moc.count, moc.maxCount), l.progressX(), textY, 1);

    for (int k = 0; k < static_cast<int>(moc.items.size()); ++k) {
      int slotX = l.slotX(k);
      if (slotX > l.listX + l.listW) break;  // past the clip's right edge nothing shows
      g.drawImage(imgPlSlot, slotX, itemTop, HostAnchor::TOP_LEFT);
      const HostItemPtr& item = moc.items[static_cast<size_t>(k)];
      // The slot frame is already drawn, so a missing item shows as an empty slot.
      if (!item) continue;
      if (item->template_)
        HostSmallImage::draw(g, item->template_->iconId, slotX + l.slotS / 2, itemTop + l.slotS / 2,
                             HostTransform::NONE, HostAnchor::CENTER);
      // A single item carries no number; 2 and up do.
      if (item->quantity > 1) {
        HostFormat::moneyInto(gQuantityText, item->quantity);
        HostFont::boldWhite.drawString(g, gQuantityText, slotX + l.slotS / 2, itemTop + l.slotS - 10, 2,
                                       HostFont::grey);
      }
    }

    const int btnX = l.btnX();
    // Received milestones show the done picture in place of the button. Purchases keep their
    // button even when received, matching claim(), which lets them be bought again.
    if (moc.received && !purchase) {
      g.drawImage(imgPlDone, btnX, itemTop, HostAnchor::TOP_LEFT);
    } else {
      g.drawImage(canClaim(moc) ? imgPlBtn0 : imgPlBtn1, btnX, itemTop, HostAnchor::TOP_LEFT);
      std::string_view caption = purchase ? num.set("Mua ", moc.maxCount) : std::string_view("Nhận");
      HostFont::boldDark.drawString(g, caption, btnX + l.btnW / 2, itemTop + l.btnH / 2 - kCaptionLift, 2);
    }
  }
}

// Checks both indexes itself, then takes one of three ways: a notice for a received milestone, a
// request sent at once for a free one, or a question first for a purchase.
void TorvaneFeatures::claim(int tabIndex, int mocIndex) {
  if (tabIndex < 0 || tabIndex >= static_cast<int>(phucLoiTabs.size())) return;
  const auto& mocs = phucLoiTabs[static_cast<size_t>(tabIndex)].mocs;
  if (mocIndex < 0 || mocIndex >= static_cast<int>(mocs.size())) return;
  const PhucLoiMoc& moc = mocs[static_cast<size_t>(mocIndex)];
  const bool purchase = isPurchase(moc);
  if (moc.received && !purchase) {
    HostInfo::addTopInfo("Bạn đã nhận mốc này rồi.");
    return;
  }
  if (!purchase) {
    // The server decides; the panel shows the outcome with its next welfare data.
    sendInt(CMD_CLAIM_MOC, moc.index);
    return;
  }
  // Nothing is sent for a purchase here. The yes command carries ACT_CLAIM_MOC and the milestone's
  // index back to gI(), so it does not depend on this row reference while the dialog is open.
  std::string text = "Mua \"" + moc.name + "\" với giá " + std::to_string(moc.maxCount) + " Coin?";
  auto yes = std::make_shared<HostCommand>("Mua", &gI(), ACT_CLAIM_MOC, moc.index);
  auto no = std::make_shared<HostCommand>("Đóng", &gI(), ACT_CLOSE_DLG);
  HostCanvas::showYesNoDialog(text, std::move(yes), std::move(no));
}
