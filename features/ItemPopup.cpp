// The item detail popup of the welfare panel: its lines, placement, input while pinned and drawing.
#include "features/TorvaneFeatures.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/text/HostFormat.h"
#include "host/text/HostText.h"
#include "host/ui/HostEffects.h"

namespace {

// px: the widest popup less its margin on each side.
constexpr int kLineWidth = TorvaneFeatures::POPUP_W - 2 * TorvaneFeatures::PopupLayout::kTextInset;
constexpr int kNameMargin = 50;  // px of the popup's width that the name's line leaves free

}  // namespace

// The wrapped lines are dropped only when the item differs from the one they were built for; the
// next popupRect() rebuilds them. Moving the popup to another slot with the same item keeps them.
void TorvaneFeatures::setPopupItem(const HostItemPtr& item, int slotX, int slotY, int slotS) {
  if (item != popupLinesFor) popupLines.reset();
  popupItem = item;
  popupSlotX = slotX;
  popupSlotY = slotY;
  popupSlotS = slotS;
}

// Adds one font for each wrapped line, because paintPopup() reads popupLines and popupFonts by the
// same index. popupLines must already hold a list.
void TorvaneFeatures::addPopupLine(const std::string& text, const HostFont& font, int width) {
  for (std::string& line : font.splitToLines(text, width)) {
    popupLines->push_back(std::move(line));
    popupFonts.push_back(font);
  }
}

// The list is created before the null check, so popupRect() can read its size even with no item,
// when it is simply empty.
void TorvaneFeatures::buildPopupLines() {
  popupLinesFor = popupItem;
  popupLines.emplace();
  popupFonts.clear();
  popupName.clear();
  if (!popupItem) return;
  const HostItem& item = *popupItem;
  addPopupLine("Số Lượng: " + HostFormat::money(item.quantity), HostFont::boldRed, kLineWidth);
  for (const auto& opt : item.options) {
    // An option id the host did not know leaves an empty slot in the list.
    if (!opt) continue;
    std::string text = HostText::startsWith(opt->name(), "$") ? opt->optionColor() : opt->optionText();
    if (!text.empty()) addPopupLine(text, HostFont::boldGreen, kLineWidth);
  }
  if (item.template_ && !item.template_->description.empty()) {
    addPopupLine("-------", HostFont::grey, kLineWidth);
    addPopupLine(item.template_->description, HostFont::grey, kLineWidth);
  }
  if (item.template_) {
    int w = PopupLayout::widthFor(HostCanvas::width);
    // Only the first wrapped line of the name is kept; the rest of a long name is not shown.
    auto nameLines = HostFont::boldBlue.splitToLines(item.template_->name, w - kNameMargin);
    if (!nameLines.empty()) popupName = std::move(nameLines.front());
  }
}

// Prefers the slot's right side, 4 px away, then its left, and finally clamps to the screen. With
// W = 640, w = 200 and a 30 px slot at 500, x starts at 534; 734 passes 638, so x becomes 296. The
// top clamp comes last, so a popup taller than the screen starts at y = 2 and overruns the bottom.
HostRect TorvaneFeatures::popupRect() {
  if (!popupLines) buildPopupLines();
  const int W = HostCanvas::width, H = HostCanvas::height;
  int w = PopupLayout::widthFor(W);
  int h = PopupLayout::heightFor(static_cast<int>(popupLines->size()));
  int x = popupSlotX + popupSlotS + 4;
  if (x + w > W - 2) x = popupSlotX - w - 4;
  if (x <= 1) x = 2;
  int y = popupSlotY - 8;
  if (y + h > H - 2) y = H - h - 2;
  if (y <= 1) y = 2;
  return {x, y, w, h};
}

TorvaneFeatures::PopupLayout TorvaneFeatures::popupLayout() {
  HostRect r = popupRect();
  return {r.x, r.y, r.w, r.h};
}

// Returns true when the popup has used this frame's input. An unpinned popup takes none.
bool TorvaneFeatures::updatePopup() {
  if (!popupItem || !popupPinned) return false;
  PopupLayout l = popupLayout();
  if (clicked(l.closeHit()) || HostCanvas::keyPressed[HostKey::SLOT_RIGHT_SOFT]) {
    closePopup();
    return true;
  }
  if (HostCanvas::pointerJustReleased && HostCanvas::pointerClick && !HostCanvas::isPointerHeldIn(l.box())) {
    // A click outside only closes the popup; it does not reach what lies below.
    closePopup();
    return true;
  }
  // While pinned, a release that did not close the popup is still reported as used, including a
  // click inside the box.
  return HostCanvas::pointerJustReleased;
}

void TorvaneFeatures::paintPopup(HostGraphics& g) {
  if (!popupItem) return;
  // This call also builds the lines and the name if they were dropped, through popupRect();
  // reading popupLines and popupName below relies on it.
  PopupLayout l = popupLayout();
  HostRect border = l.border(), bar = l.bar();
  // The border is filled first and the white body drawn over it, so swapping the two would paint
  // grey over the body.
  g.fillRect(border.x, border.y, border.w, border.h, 0x555555);
  g.fillRect(l.x, l.y, l.w, l.h, 0xFFFFFF);
  // An item without a template gets no icon or name, but its bar and lines are still drawn.
  if (const HostItemTemplate* t = popupItem->template_) {
    HostSmallImage::draw(g, t->iconId, l.iconX(), l.iconY(), HostTransform::NONE, HostAnchor::CENTER);
    HostFont::boldBlue.drawString(g, popupName, l.nameX(), l.nameY(), 0);
  }
  g.fillRect(bar.x, bar.y, bar.w, bar.h, 0x000000);
  const auto& lines = *popupLines;
  for (size_t i = 0; i < lines.size(); ++i) {
    int ly = l.lineY(static_cast<int>(i));
    if (ly > HostCanvas::height) break;  // a popup taller than the screen runs past its bottom
    popupFonts[i].drawString(g, lines[i], l.lineX(), ly, 0);
  }
  if (popupPinned) {
    if (imgPlClose)
      g.drawImage(imgPlClose, l.closeMarkX(), l.closeMarkY(), HostAnchor::CENTER);
    else
      HostFont::boldDark.drawString(g, "X", l.closeMarkX(), l.closeTextY(), 2);
  }
}
