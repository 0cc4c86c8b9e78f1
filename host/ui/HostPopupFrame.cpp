// Framed boxes.
#include "host/ui/HostPopupFrame.h"

#include "host/draw/HostGraphics.h"

// Each box is a larger filled rectangle under a smaller one, so the border lies outside the given
// x, y, w and h.
void HostPopupFrame::paint(HostGraphics& g, int x, int y, int w, int h, uint32_t color, bool) {
  g.fillRect(x - 1, y - 1, w + 2, h + 2, 0x3A2A12);
  g.fillRect(x, y, w, h, color);
}

void HostPopupFrame::paintDialogFrame(HostGraphics& g, int x, int y, int w, int h) {
  g.fillRect(x - 2, y - 2, w + 4, h + 4, 0xC9A227);
  g.fillRect(x, y, w, h, 0xFFF4D6);
}
