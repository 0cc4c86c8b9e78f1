// The side panel: delegates its pages to the handlers installed by the game.
#include "host/ui/HostPanel.h"

#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"

void HostPanel::update() {
  if (!shown_) return;
  if (onUpdate) onUpdate(page_);
  // The right soft key closes the panel whatever page is shown.
  if (HostCanvas::keyPressed[HostKey::SLOT_RIGHT_SOFT]) {
    HostCanvas::keyPressed[HostKey::SLOT_RIGHT_SOFT] = false;
    hideNow();
  }
}

void HostPanel::paint(HostGraphics& g) {
  if (!shown_) return;
  if (onPaint) {
    onPaint(g, page_);
    return;
  }
  g.fillRect(0, 0, scrollWidth + 20, HostCanvas::height, 0x1E1A14, 0.92f);
}
