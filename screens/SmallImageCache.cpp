// SmallImageCache: entries by id and their periodic update.
#include "screens/SmallImageCache.h"

#include <string>

#include "host/input/HostCanvas.h"

// Keeps one Small per id, loaded on first request; an entry is stored even for a null image, so
// the load is not repeated on each draw.
Small& SmallImageCache::entry(int iconId) {
  auto it = entries.find(iconId);
  if (it == entries.end()) {
    const HostImage* img = HostCanvas::loadImage("/smallimage/" + std::to_string(iconId) + ".png");
    it = entries.emplace(iconId, std::make_unique<Small>(img, iconId)).first;
  }
  return *it->second;
}

void SmallImageCache::draw(HostGraphics& g, int iconId, int x, int y, int transform, int anchor) {
  // Many icons may be drawn in one frame; remembering the tick lets the first draw alone run the
  // round.
  if (HostCanvas::frameTick % 1000 == 0 && lastUpdateFrame != HostCanvas::frameTick) {
    lastUpdateFrame = HostCanvas::frameTick;
    for (auto& [id, small] : entries) small->update();
  }
  Small& s = entry(iconId);
  if (s.img) s.paint(g, transform, x, y, anchor);
}
