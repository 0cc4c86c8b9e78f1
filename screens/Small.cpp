// Small: drawing and the usage counters.
#include "screens/Small.h"

#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"

// Draws an image whole or as one frame of a vertical strip, and samples how often it is painted.
void Small::paint(HostGraphics& g, int transform, int x, int y, int anchor) {
  g.drawRegion(img, 0, 0, HostGraphics::imageWidth(img), HostGraphics::imageHeight(img), transform, x, y, anchor);
  countPaint();
}

void Small::paint(HostGraphics& g, int transform, int f, int x, int y, int w, int h, int anchor) {
  paint(g, transform, f, x, y, w, h, anchor, false);
}

void Small::paint(HostGraphics& g, int transform, int f, int x, int y, int w, int h, int anchor, bool isClip) {
  if (HostGraphics::imageWidth(img) == 1) return;
  // Frame 2 with w = 24 starts 48 px down.
  g.drawRegion(img, 0, f * w, w, h, transform, x, y, anchor, isClip);
  countPaint();
}

void Small::countPaint() {
  // Paints on ticks such as 1000 or 2000 count, several in one tick included; the rest are
  // ignored.
  if (HostCanvas::frameTick % 1000 != 0) return;
  ++timePaint;
  timeUpdate = timePaint;
}
