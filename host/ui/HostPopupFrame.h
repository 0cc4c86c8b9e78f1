// Framed boxes of the host: popups and the dialog frame.
#pragma once

#include <cstdint>

class HostGraphics;

class HostPopupFrame {
public:
  // A popup box filled with colour, with a dark border; flag draws a pointer tail (unused here).
  static void paint(HostGraphics& g, int x, int y, int w, int h, uint32_t color, bool flag);
  static void paintDialogFrame(HostGraphics& g, int x, int y, int w, int h);
};
