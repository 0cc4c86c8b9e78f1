// Small images by id, effects over the map.
#pragma once

#include <functional>
#include <vector>

class HostGraphics;

class HostSmallImage {
 public:
  // Draws small image iconId; the cache behind it is the host's (or the layer's, through the smallImageDraw hook).
  static void draw(HostGraphics& g, int iconId, int x, int y, int transform, int anchor);
};

struct HostEffect {
  int id = 0;        // HostEffects::SMOKE = smoke
  int x = 0, y = 0;  // map px
  int loops = 0, frameTicks = 0, dir = 0;
  int age = 0;  // frames since it started
};

class HostEffects {
 public:
  static constexpr int SMOKE = 18;  // a grey puff that swells, fades and drifts (loops x frameTicks long)
  static constexpr size_t kReserved = 64;

  static void add(HostEffect e) {
    // Room for a fight's puffs made once, so a frame in which a monster dies need not grow it.
    if (active.capacity() < kReserved) active.reserve(kReserved);
    active.push_back(e);
  }
  // One frame: every effect ages; an effect past its length ends.
  static void update();
  // Draws the effects at their map positions less the camera.
  static void paint(HostGraphics& g);
  // Frames an effect lasts.
  static int lengthOf(const HostEffect& e);

  static inline std::vector<HostEffect> active;  // running effects, oldest first
};
