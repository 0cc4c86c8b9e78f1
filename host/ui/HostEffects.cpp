// Small images and effects.
#include "host/ui/HostEffects.h"

#include <algorithm>

#include "host/HostHooks.h"
#include "host/draw/HostGraphics.h"
#include "host/game/HostGameScreen.h"

// Draws small images through the smallImageDraw hook when one is set, otherwise through the
// graphics' own icon drawing, and runs the timed effects over the map. Effects sit in one shared
// list: update ages them and removes the finished ones, and paint derives size, fade and drift
// from age and lengthOf.
void HostSmallImage::draw(HostGraphics& g, int iconId, int x, int y, int transform, int anchor) {
  if (const auto& drawHook = HostHooks::table().smallImageDraw) {
    g.noteIcon(iconId, x, y);
    drawHook(g, iconId, x, y, transform, anchor);
    return;
  }
  g.drawIcon(iconId, x, y, transform, anchor);
}

namespace {
constexpr int kSmokeStages = 4;  // puffs per loop
}  // namespace

// The clamps to 1 keep the length above zero, which paint relies on when it divides by it. Smoke
// with 2 loops of 5 ticks lasts 2 * 4 * 5 / 2 = 20 frames.
int HostEffects::lengthOf(const HostEffect& e) {
  int loops = std::max(1, e.loops), ticks = std::max(1, e.frameTicks);
  return e.id == SMOKE ? loops * kSmokeStages * ticks / 2 : loops * ticks;
}

void HostEffects::update() {
  for (HostEffect& e : active) ++e.age;
  // What stays has an age below its length, so the alpha in paint stays above zero.
  std::erase_if(active, [](const HostEffect& e) { return e.age >= lengthOf(e); });
}

void HostEffects::paint(HostGraphics& g) {
  for (const HostEffect& e : active) {
    // Other ids age and end like smoke but draw nothing here.
    if (e.id != SMOKE) continue;
    int len = lengthOf(e);
    // At age 10 of 20 the puff is 20 px wide, has alpha 0.4 and has risen 5 px.
    int size = 10 + 20 * e.age / len;                                                // swells
    float alpha = 0.8f * static_cast<float>(len - e.age) / static_cast<float>(len);  // fades
    int x = e.x - HostGameScreen::cameraX + e.dir * e.age / 2;                       // drifts sideways
    int y = e.y - HostGameScreen::cameraY - e.age / 2;                               // and up
    g.fillRect(x - size / 2, y - size / 2, size, size, 0xD8D8D8, alpha);
    g.fillRect(x - size / 4 - size / 3, y - size / 4, size / 2, size / 2, 0xBDBDBD, alpha);
    g.fillRect(x + size / 3 - size / 4, y - size / 3, size / 2, size / 2, 0xBDBDBD, alpha);
  }
}
