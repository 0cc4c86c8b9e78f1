// Commands: painting, hit test and action.
#include "host/ui/HostCommand.h"

#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostPopupFrame.h"

void HostCommand::paint(HostGraphics& g) const {
  const HostImage* img = focused && focusImage ? focusImage : image;
  if (img) g.drawImage(img, x, y, HostAnchor::TOP_LEFT);
  else HostPopupFrame::paint(g, x, y, w, h, focused ? 0xF5D76E : 0xE8C468, false);
  HostFont::boldDark.drawString(g, caption, x + w / 2, y + h / 2 - 5, 2);
}

bool HostCommand::isPointerPressInside() const { return HostCanvas::isPointerHeldIn(x, y, w, h); }

void HostCommand::performAction() {
  if (actionId >= 1 && listener) listener->perform(actionId, param);
}
