// HostScrollList: the scrolling of one list area, the same code for every scrolled list of the host
// and of the layer: the offset and its clamp, dragging, the wheel and the list keys. Each list passes
// its own rules; the numbers of the feature hub's lists are fixed by its design.
#pragma once

#include "host/draw/HostRect.h"

class HostScrollList {
 public:
  enum class Drag {
    None,
    // While the primary button is held (PlatformInput), the hover y moves the content; the drag
    // starts only with the hover position over the area and goes on outside it.
    WhileHeld,
    // A press that began over the area moves the content with the pointer y once it has moved too
    // far to be a tap (HostCanvas::pointerClick false); a tap stays a tap.
    PastTap,
  };
  struct Rules {
    Drag drag = Drag::None;
    int wheelStep = 0;               // px per wheel step; a step away from the user scrolls toward the top
    bool wheelOverAreaOnly = false;  // the wheel acts only with the hover position over the area, which takes it
    int keyStep = 0;                 // px per press of a list key; 0 = the keys belong to the list's owner
    bool platformKeys = false;       // the list keys are 21/22 on a desktop build and 2/8 elsewhere; else all four
    bool halfOpen = false;           // the area's right and bottom edges lie outside it (rows that tile it)
  };

  int offset = 0;         // px of the content above the area's top; 0 = top; set by update and the owner
  bool dragging = false;  // a drag is in progress (or, PastTap, a press that began over the area is held)
  int lastY = 0;          // px: the hover or pointer y of the previous drag step

  // One frame of input over area for content contentH px high: drag, wheel, keys, then the clamp to
  // the area's height.
  void update(const HostRect& area, int contentH, const Rules& rules);
  // Puts the offset into [0, max(0, contentH - viewH)].
  void clamp(int contentH, int viewH);
  // Scrolls the least that shows content rows [top, top + h) in a view viewH px high.
  void ensureVisible(int top, int h, int viewH);
  // The list keys of rules pressed in this frame.
  static bool upPressed(const Rules& rules);
  static bool downPressed(const Rules& rules);
  // (x, y) lies over area by the rules' edges.
  static bool over(const HostRect& area, int x, int y, const Rules& rules);
  // A press that stayed a tap was released over area in this frame.
  static bool tapped(const HostRect& area, const Rules& rules);
};
