// Small images and effects.
#include "host/ui/HostEffects.h"

#include "host/draw/HostGraphics.h"

void HostSmallImage::draw(HostGraphics& g, int iconId, int x, int y, int transform, int anchor) {
  if (drawHook) {
    drawHook(g, iconId, x, y, transform, anchor);
    return;
  }
  g.drawIcon(iconId, x, y, transform, anchor);
}
