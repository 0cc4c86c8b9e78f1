// Commands: painting, hit test and action.
#include "host/ui/HostCommand.h"

#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostPopupFrame.h"

// Draws a button in the caller's rectangle and passes its action to the listener; the hit test
// uses the command's own x, y, w and h, so a command painted elsewhere needs its own test.
void HostCommand::paintAt(HostGraphics& g, int px, int py, int pw, int ph, bool useImage) const {
  // A focused command without a focusImage keeps its normal image; with no image at all the frame
  // is drawn.
  const HostImage* img = !useImage ? nullptr : focused && focusImage ? focusImage : image;
  if (img)
    g.drawImage(img, px, py, HostAnchor::TOP_LEFT);
  else
    HostPopupFrame::paint(g, px, py, pw, ph, focused ? 0xF5D76E : 0xE8C468, false);
  HostFont::boldDark.drawString(g, caption, px + pw / 2, py + ph / 2 - 5, 2);
}

bool HostCommand::isPointerPressInside() const { return HostCanvas::isPointerHeldIn(x, y, w, h); }

// An id below 1 or a null listener makes this a no-op.
void HostCommand::performAction() {
  if (actionId >= 1 && listener) listener->perform(actionId, param);
}
