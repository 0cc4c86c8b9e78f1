// SmallImageCache: the client's small-image cache behind the smallImageDraw hook; one Small per id.
#pragma once

#include <memory>
#include <unordered_map>

#include "screens/Small.h"

class SmallImageCache {
 public:
  // Draws small image iconId whole, creating its entry (image "/smallimage/<id>.png") on first use.
  // On every 1000th frame the entries get their update first, once per frame.
  static void draw(HostGraphics& g, int iconId, int x, int y, int transform, int anchor);
  // The entry of iconId, created on first use (a missing image gives an entry that draws nothing).
  static Small& entry(int iconId);
  static void clear() { entries.clear(); }

  static inline std::unordered_map<int, std::unique_ptr<Small>> entries;  // by small-image id
  static inline int lastUpdateFrame = -1;                                 // frameTick of the last update round
};
