// The item detail popup of the welfare panel: its lines, placement, input while pinned and drawing.
#include <algorithm>

#include "features/TorvaneFeatures.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/text/HostFormat.h"
#include "host/text/HostText.h"
#include "host/ui/HostEffects.h"

namespace {

constexpr int kLineWidth = TorvaneFeatures::POPUP_W - 16;  // px: 8 px of margin on each side
constexpr int kLinePitch = 11;                             // px between two popup lines

}  // namespace

void TorvaneFeatures::setPopupItem(const HostItemPtr& item, int slotX, int slotY, int slotS) {
  if (item != popupLinesFor) popupLines.reset();
  popupItem = item;
  popupSlotX = slotX;
  popupSlotY = slotY;
  popupSlotS = slotS;
}

void TorvaneFeatures::addPopupLine(const std::string& text, const HostFont& font, int width) {
  for (std::string& line : font.splitToLines(text, width)) {
    popupLines->push_back(std::move(line));
    popupFonts.push_back(font);
  }
}

void TorvaneFeatures::buildPopupLines() {
  popupLinesFor = popupItem;
  popupLines.emplace();
  popupFonts.clear();
  popupName.clear();
  if (!popupItem) return;
  const HostItem& item = *popupItem;
  addPopupLine("Số Lượng: " + HostFormat::money(item.quantity), HostFont::boldRed, kLineWidth);
  for (const auto& opt : item.options) {
    if (!opt) continue;
    std::string text = HostText::startsWith(opt->name(), "$") ? opt->optionColor() : opt->optionText();
    if (!text.empty()) addPopupLine(text, HostFont::boldGreen, kLineWidth);
  }
  if (item.template_ && !item.template_->description.empty()) {
    addPopupLine("-------", HostFont::grey, kLineWidth);
    addPopupLine(item.template_->description, HostFont::grey, kLineWidth);
  }
  if (item.template_) {
    int w = std::min(POPUP_W, HostCanvas::width - 8);
    auto nameLines = HostFont::boldBlue.splitToLines(item.template_->name, w - 50);
    if (!nameLines.empty()) popupName = std::move(nameLines.front());
  }
}

HostRect TorvaneFeatures::popupRect() {
  if (!popupLines) buildPopupLines();
  const int W = HostCanvas::width, H = HostCanvas::height;
  int w = std::min(POPUP_W, W - 8);
  int h = static_cast<int>(popupLines->size()) * kLinePitch + 40;
  int x = popupSlotX + popupSlotS + 4;
  if (x + w > W - 2) x = popupSlotX - w - 4;
  if (x <= 1) x = 2;
  int y = popupSlotY - 8;
  if (y + h > H - 2) y = H - h - 2;
  if (y <= 1) y = 2;
  return {x, y, w, h};
}

bool TorvaneFeatures::updatePopup() {
  if (!popupItem || !popupPinned) return false;
  HostRect r = popupRect();
  if (clicked(r.x + r.w - 16, r.y + 2, 14, 14) || HostCanvas::keyPressed[HostKey::SLOT_RIGHT_SOFT]) {
    closePopup();
    return true;
  }
  if (HostCanvas::pointerJustReleased && HostCanvas::pointerClick && !HostCanvas::isPointerHeldIn(r.x, r.y, r.w, r.h)) {
    // A click outside only closes the popup; it does not reach what lies below.
    closePopup();
    return true;
  }
  return HostCanvas::pointerJustReleased;
}

void TorvaneFeatures::paintPopup(HostGraphics& g) {
  if (!popupItem) return;
  HostRect r = popupRect();
  const int x = r.x, y = r.y, w = r.w, h = r.h;
  g.fillRect(x - 1, y - 1, w + 2, h + 2, 0x555555);
  g.fillRect(x, y, w, h, 0xFFFFFF);
  if (const HostItemTemplate* t = popupItem->template_) {
    HostSmallImage::draw(g, t->iconId, x + 14, y + 14, HostTransform::NONE, HostAnchor::CENTER);
    HostFont::boldBlue.drawString(g, popupName, x + 30, y + 9, 0);
  }
  g.fillRect(x + 6, y + 27, w - 12, 2, 0x000000);
  const auto& lines = *popupLines;
  for (size_t i = 0; i < lines.size(); ++i) {
    int ly = y + 33 + kLinePitch * static_cast<int>(i);
    if (ly > HostCanvas::height) break;  // a popup taller than the screen runs past its bottom
    popupFonts[i].drawString(g, lines[i], x + 8, ly, 0);
  }
  if (popupPinned) {
    if (imgPlClose)
      g.drawImage(imgPlClose, x + w - 9, y + 9, HostAnchor::CENTER);
    else
      HostFont::boldDark.drawString(g, "X", x + w - 9, y + 3, 2);
  }
}
