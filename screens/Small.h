// Small: one entry of the host's small-image cache, drawn whole or as one frame of a vertical strip.
#pragma once

#include "host/draw/HostImage.h"

class HostGraphics;

class Small {
 public:
  Small(const HostImage* img, int id) : img(img), id(id) {}

  void paint(HostGraphics& g, int transform, int x, int y, int anchor);
  void paint(HostGraphics& g, int transform, int f, int x, int y, int w, int h, int anchor);
  // Frame f starts f x w px down the strip (the frame width: frames are square in practice).
  void paint(HostGraphics& g, int transform, int f, int x, int y, int w, int h, int anchor, bool isClip);
  void update() {}

  const HostImage* img;  // not owned; the host's image cache keeps it
  int id;                // small-image id
  int timePaint = 0;     // paints counted on every 1000th frame
  int timeUpdate = 0;    // copy of timePaint after each step

 private:
  void countPaint();
};
