// HostScrollList: dragging, wheel, keys and clamping of a scrolled list.
#include "host/ui/HostScrollList.h"

#include <algorithm>

#include "host/input/HostCanvas.h"
#include "host/input/HostPlatform.h"

// Turns one frame of input into a scroll offset: update applies the drag, then the wheel, then the
// keys, and clamps the sum once at the end. The object keeps just the offset and the drag's state,
// while the area, content height and rules come with each call. The static tests read HostCanvas
// without clearing anything, so a caller that acts on a tap or key must use it up itself.
bool HostScrollList::over(const HostRect& area, int x, int y, const Rules& rules) {
  if (rules.halfOpen) return x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
  return area.contains(x, y);
}

bool HostScrollList::tapped(const HostRect& area, const Rules& rules) {
  return HostCanvas::pointerJustReleased && HostCanvas::pointerClick &&
         over(area, HostCanvas::pointerX, HostCanvas::pointerY, rules);
}

bool HostScrollList::upPressed(const Rules& rules) {
  const bool* keys = HostCanvas::keyPressed;
  if (rules.platformKeys) return keys[HostPlatform::isDesktop ? HostKey::SLOT_DESKTOP_UP : HostKey::SLOT_UP];
  return keys[HostKey::SLOT_UP] || keys[HostKey::SLOT_DESKTOP_UP];
}

bool HostScrollList::downPressed(const Rules& rules) {
  const bool* keys = HostCanvas::keyPressed;
  if (rules.platformKeys) return keys[HostPlatform::isDesktop ? HostKey::SLOT_DESKTOP_DOWN : HostKey::SLOT_DOWN];
  return keys[HostKey::SLOT_DOWN] || keys[HostKey::SLOT_DESKTOP_DOWN];
}

void HostScrollList::update(const HostRect& area, int contentH, const Rules& rules) {
  switch (rules.drag) {
    case Drag::None:
      break;
    case Drag::WhileHeld: {
      const int hy = HostCanvas::hoverY;
      if (!PlatformInput::primaryButtonHeld) {
        dragging = false;
      } else if (dragging) {
        offset += lastY - hy;  // moving the pointer up scrolls the content up
        lastY = hy;
      } else if (over(area, HostCanvas::hoverX, hy, rules)) {
        // The first frame only records the position; movement counts from the next one.
        dragging = true;
        lastY = hy;
      }
      break;
    }
    case Drag::PastTap:
      if (HostCanvas::pointerJustPressed) {
        dragging = over(area, HostCanvas::pointerX, HostCanvas::pointerY, rules);
        lastY = HostCanvas::pointerY;
      }
      // lastY stays at the press while it still counts as a tap, so the first step makes up the
      // whole distance. Pressed at y 100 and freed at y 112, the offset drops by 12 at once.
      if (HostCanvas::pointerDown && dragging && !HostCanvas::pointerClick) {
        offset -= HostCanvas::pointerY - lastY;
        lastY = HostCanvas::pointerY;
      }
      if (!HostCanvas::pointerDown) dragging = false;
      break;
  }

  if (rules.wheelStep != 0 && HostCanvas::wheelDelta != 0) {
    if (!rules.wheelOverAreaOnly) {
      offset -= HostCanvas::wheelDelta * rules.wheelStep;
    } else if (over(area, HostCanvas::hoverX, HostCanvas::hoverY, rules)) {
      offset -= HostCanvas::wheelDelta * rules.wheelStep;
      // The wheel is taken so that another list updated later in the frame does not scroll as
      // well.
      HostCanvas::consumeWheel();
    }
  }

  if (rules.keyStep != 0) {
    if (upPressed(rules)) offset -= rules.keyStep;
    if (downPressed(rules)) offset += rules.keyStep;
  }
  // Runs even without input, so an offset left too large by shrinking content is pulled back.
  // Content of 240 px in a 100 px view allows at most 140.
  clamp(contentH, area.h);
}

void HostScrollList::clamp(int contentH, int viewH) {
  int maxOffset = std::max(0, contentH - viewH);
  if (offset < 0) offset = 0;
  if (offset > maxOffset) offset = maxOffset;
}

void HostScrollList::ensureVisible(int top, int h, int viewH) {
  if (top < offset) offset = top;
  // A row at 120 to 144 in a 100 px view at offset 0 moves the offset to 44. For content higher
  // than the view this test wins and the bottom is shown.
  if (top + h > offset + viewH) offset = top + h - viewH;
}
