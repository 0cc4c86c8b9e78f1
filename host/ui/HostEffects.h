// Small images by id, effects over the map.
#pragma once

#include <functional>
#include <vector>

class HostGraphics;

class HostSmallImage {
public:
  // Draws small image iconId; the cache behind it is the host's (or the client's through drawHook).
  static void draw(HostGraphics& g, int iconId, int x, int y, int transform, int anchor);
  static inline std::function<void(HostGraphics&, int, int, int, int, int)> drawHook;
};

struct HostEffect {
  int id = 0;       // 18 = smoke
  int x = 0, y = 0; // map px
  int loops = 0, frameTicks = 0, dir = 0;
  int age = 0;      // frames since it started
};

class HostEffects {
public:
  static void add(HostEffect e) { active.push_back(e); }
  static inline std::vector<HostEffect> active;
};
