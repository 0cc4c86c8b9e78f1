// HostRect: a rectangle of px, and the one test of a point against it that every hit test uses.
#pragma once

struct HostRect {
  int x = 0, y = 0, w = 0, h = 0;

  // Both edges count as inside, as in the host's pointer tests (HostCanvas::isPointerHeldIn): a point
  // on x + w or y + h is in.
  bool contains(int px, int py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
  // The w x h rectangle whose centre is (cx, cy), the halves truncated as the design's divisions are.
  static HostRect centredAt(int cx, int cy, int w, int h) { return {cx - w / 2, cy - h / 2, w, h}; }
  bool operator==(const HostRect&) const = default;
};
